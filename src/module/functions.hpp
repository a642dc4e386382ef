/*
 * Declares the C entry points that module.cpp builds its two method tables from. All of them share
 * the `Function` shape, so each can be a template argument to the wrapper that catches C++
 * exceptions. Each one reads the module object it receives to reach the per-module state.
 */
#pragma once
// The five module functions and the private ones of `_internal`, as METH_FASTCALL | METH_KEYWORDS entry points taking the module.
#include "module/python.hpp"

namespace morvanta::module {

using Function = PyObject* (*)(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

PyObject* render(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* render_frame_png(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* measure_in(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
// Returns the number of frames written as a Python int.
PyObject* render_range(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
// Returns a list of (glyph indices, box) pairs, one per place where the part appears.
PyObject* formula_parts(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* ease(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* measure(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* measure_formula(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
// The package's media calls (module/media.cpp).
PyObject* load_media(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* expect_formula(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* check_latex(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* forget_media(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

}  // namespace morvanta::module
