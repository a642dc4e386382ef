#pragma once
// Front header of the lowest floor: what every room needs of the operating system.
#include "system/file.hpp"      // read_file, read_text_file, write_file, replace_file
#include "system/os_error.hpp"  // os_error_text
#include "system/process.hpp"   // Child
#include "system/utf8.hpp"      // next_char, is_utf8
