#pragma once

// Registers the ":/bundle" resource (the generated pictures and sounds, with the English
// variants of those that carry words) and ":/i18n" (the translations of the interface).
// Linking miravelt_resources already registers them at start-up; calling this as well is
// harmless and keeps the registration explicit in the program's entry.
void miravelt_resources_init();
