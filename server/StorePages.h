#pragma once

#include <string>

namespace makerserver {

class Exchange;

// The store pages the application opens: its own review page ("miravelt") and the messenger's
// download page ("wechat"). Any other name is 404.
void answerStorePage(Exchange &exchange, const std::string &name);

} // namespace makerserver
