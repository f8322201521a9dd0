#pragma once

#include <string>

// The shortest decimal text that reads back as the same double, without an exponent, a whole number
// keeping ".0" (5 is "5.0", 12.5 is "12.5"). Not a number gives "nan", infinities "inf" and "-inf".
std::string decimalText(double value);
