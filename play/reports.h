// Shows the store's and the engine's critical reports to the player as message boxes.
#pragma once

// Routes report::critical to a modal critical message box with one OK button.
void installMessageBoxReports();
