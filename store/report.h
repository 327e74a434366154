// Where the store and the engine send the failures a player must see, without knowing of widgets.
#pragma once

#include <QString>

namespace report {

// Shows one critical message; the widget layers install a message-box handler at start-up.
using Handler = void (*)(const QString& title, const QString& text);

// Installs the handler; nullptr sends the messages to the Qt log again.
void setHandler(Handler handler);

// Hands the message to the installed handler, or to the Qt log when there is none.
void critical(const QString& title, const QString& text);

}  // namespace report
