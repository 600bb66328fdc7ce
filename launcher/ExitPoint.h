#pragma once

class LateParts;
class QWidget;

// For timing the start and checking an installation: MIRAVELT_EXIT_AT in the environment
// makes the program leave, the normal way, at a point of its start:
//   first-paint  once the main menu has been painted for the first time (exit status 0);
//   late-parts   once the late parts have loaded (0), or failed to (1, with the reason).
namespace ExitPoint {

void watch(QWidget *mainMenu, LateParts &lateParts);

} // namespace ExitPoint
