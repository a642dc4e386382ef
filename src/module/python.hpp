#pragma once
// The one include of the interpreter's headers, always under the stable ABI set in CMake.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
