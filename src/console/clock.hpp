#pragma once
// The operator's time forms: the console and the error log use the 24-hour clock, the request
// logs the 12-hour one.

#include <ctime>
#include <string>

namespace console {

std::tm localNow();
// "09:05"
std::string clockTime(const std::tm& t);
// "9:05AM", "12:30AM" for half past midnight, "12:30PM" for half past noon
std::string clockTime12(const std::tm& t);

}  // namespace console
