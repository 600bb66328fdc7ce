#pragma once

// Registers the ":/bundle" resource (the generated pictures and sounds, with the English
// variants of those that carry words) and ":/i18n" (the translations of the interface).
// A program that uses the bundle must call it: the bundle is linked only through this call.
void miravelt_resources_init();
