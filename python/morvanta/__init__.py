"""Morvanta: algorithm and maths explanations rendered to video."""
from . import _morvanta  # noqa: F401
