#pragma once

class Greeting;
class SoundEffects;
class ThemeLibrary;

// What the screens of the forward chain work with. The launch hands it to the main menu, and
// every screen passes it on to the screens it creates; no screen reaches for the application
// object. The objects behind the references live for the whole run.
struct AppServices
{
    Greeting &greeting;   // the greeting being made
    ThemeLibrary &themes; // catalogue, store, status tokens, theme downloads
    SoundEffects &sounds; // interface sounds
};
