#pragma once

class Greeting;
class GreetingFlow;
class SoundEffects;
class ThemeLibrary;

// What the screens of the forward chain work with. The launch hands it to the main menu, and
// every screen passes it on to the screen it opens through the flow; no screen reaches for the
// application object. The objects behind the references live for the whole run.
struct AppServices
{
    Greeting &greeting;   // the greeting being made
    ThemeLibrary &themes; // catalogue, store, status tokens, theme downloads
    SoundEffects &sounds; // interface sounds
    GreetingFlow &flow;   // opens the next screen (app/GreetingFlow.h)
};
