#pragma once

// Registers the ":/bundle" resource (the generated pictures and sounds). Linking
// miravelt_resources already registers it at start-up; calling this as well is harmless and
// keeps the registration explicit in the program's entry.
void miravelt_resources_init();
