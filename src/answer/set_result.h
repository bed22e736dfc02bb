#pragma once

#include <string>

// The result panel's count of a set finished with misses (UTF-8): "出題数(n) ", then a ○ for
// each problem right without a miss and a × for each missed one.
std::string setResultText(int problems, int misses);
