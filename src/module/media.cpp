// The package's private calls for media: loading a file (or reading a formula's LaTeX) when
// its item is made, so that a failure points at the author's line, forgetting a file that
// changed on disk, and naming the formulas an explanation records before its render.
#include <string>
#include <string_view>

#include "module/binding.hpp"
#include "module/boundary.hpp"
#include "module/functions.hpp"
#include "reconcile/formula.hpp"
#include "reconcile/image.hpp"
#include "reconcile/svg_art.hpp"
#include "tex/formula.hpp"

namespace morvanta::module {

namespace {

// What `act` returns for the one argument of a call that takes a single string; nullptr once the
// Python error is set.
template <class Act>
PyObject* with_text(const Signature& signature, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, Act act) {
  const auto bound = Arguments::bind(signature, args, nargs, kwnames);
  std::string_view text;
  if (!bound || !bound->convert(0, text)) return nullptr;
  return act(text);
}

}  // namespace

PyObject* load_media(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr const char* params[] = {"kind", "path"};
  static constexpr Signature signature{"_load_media", params, 2};
  const auto bound = Arguments::bind(signature, args, nargs, kwnames);
  std::string kind, path;
  if (!bound || !bound->convert(0, kind, path)) return nullptr;
  std::string failure;
  if (kind == "image") {
    if (const auto loaded = reconcile::image_pixels(path); !loaded) failure = loaded.error();
  } else if (kind == "svg" || kind == "faithful svg") {
    const auto loaded = kind == "svg" ? reconcile::svg_art(path) : reconcile::faithful_svg_art(path);
    if (!loaded) failure = loaded.error();
  } else {
    PyErr_Format(PyExc_ValueError, "unknown media kind %s", kind.c_str());
    return nullptr;
  }
  if (!failure.empty()) return raise_failure(module, failure, false);
  Py_RETURN_NONE;
}

PyObject* check_latex(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr const char* params[] = {"latex"};
  static constexpr Signature signature{"_check_latex", params, 1};
  return with_text(signature, args, nargs, kwnames, [module](std::string_view latex) -> PyObject* {
    if (const auto read = reconcile::check_latex(latex); !read) return raise_failure(module, read.error(), false);
    Py_RETURN_NONE;
  });
}

PyObject* expect_formula(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr const char* params[] = {"latex"};
  static constexpr Signature signature{"_expect_formula", params, 1};
  return with_text(signature, args, nargs, kwnames, [](std::string_view latex) -> PyObject* {
    tex::expect_formula(latex);
    Py_RETURN_NONE;
  });
}

PyObject* forget_media(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr const char* params[] = {"path"};
  static constexpr Signature signature{"_forget_media", params, 1};
  return with_text(signature, args, nargs, kwnames, [](std::string_view path) -> PyObject* {
    reconcile::forget_svg_art(path);
    reconcile::forget_image(path);
    Py_RETURN_NONE;
  });
}

}  // namespace morvanta::module
