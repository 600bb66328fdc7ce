#pragma once

// What a theme slot shows and what a tap on it does: derived from the stored status and the
// download manager's task list each time it is asked, never stored.
enum class SlotState {
    Finished,      // stored as finished, or no stored status at all
    Downloading,   // a queued or running task was made from the theme's catalogue URL
    Resumable,     // stored as to be continued
    NotDownloaded, // stored as never requested
    Other,         // any other stored value (no rule writes one)
};
