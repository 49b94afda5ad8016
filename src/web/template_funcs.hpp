#pragma once
// What values mean to the language: truth, their text, and the few functions pipelines may call.

#include <string>
#include <string_view>
#include <vector>

#include "web/template.hpp"

namespace web {

// Empty values (nothing, false, 0, "") are false.
bool isTrue(const Value& v);

// The text a value stands for on the page; nothing stands for "".
std::string valueText(const Value& v);

bool isFunction(std::string_view name);

// Calls a function that isFunction() knows; false with `error` on bad arguments.
bool callFunction(std::string_view name, const std::vector<Value>& args, Value& result, std::string& error);

}  // namespace web
