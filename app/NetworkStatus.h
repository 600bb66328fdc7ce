#pragma once

// The one-shot network status: 2 when the probe host (a setting) is reachable over Wi-Fi (or a
// wired link), 1 through a cellular interface, 0 when it cannot be reached. Logs the matching
// line and the value; blocks while the host name is resolved.
int currentNetworkStatus();
