#pragma once

#include "app/LatePartsHolder.h"
#include "greeting/GreetingParts.h"
#include "launcher/wiring/GreetingScreenFactory.h"

// The late parts of a program that links them (the tests): there at once.
class LinkedLateParts : public LatePartsHolder
{
public:
    LinkedLateParts() { loaded(&m_media, &m_flow); }

private:
    EngineMediaStack m_media;
    GreetingScreenFactory m_flow;
};
