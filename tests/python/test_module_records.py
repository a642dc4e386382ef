"""Reading shapes, foci and motion rules: what is accepted, the order of reading, and the
message and cause of every failure. `render` is called with scale 0, so a call whose arguments
all convert ends at the scale check, before any engine work."""
import collections

import pytest

from conftest import FOCUS_FIELDS, SHAPE_FIELDS, Recording, valid_focus, valid_shape
from morvanta import _morvanta

ACCEPTED = "scale must be positive"


def render(scenes=None, cameras=(), rules=(), durations=(1.0,)):
    if scenes is None:
        scenes = [[valid_shape()], [valid_shape(x=300.0)]]
    _morvanta.render(scenes, cameras, rules, durations, "out.mp4", scale=0)


def assert_accepted(**arguments):
    with pytest.raises(ValueError, match=ACCEPTED):
        render(**arguments)


def type_error(**arguments):
    with pytest.raises(TypeError) as caught:
        render(**arguments)
    assert type(caught.value) is TypeError
    return caught.value


class LookupRaises(dict):
    def __getitem__(self, key):
        raise RuntimeError(f"no {key}")


Rule = collections.namedtuple("Rule", "pattern path params")


def test_accepted_values():
    extra = dict(valid_shape(), unused_key=object())
    assert_accepted(scenes=[[extra], [valid_shape(x=2, layer=True, points=(1, 2, 3.5))]])
    assert_accepted(scenes=((valid_shape(),), [valid_shape(points=b"\x01\x02")]))
    assert_accepted(scenes=[[valid_shape(item=type("Name", (str,), {})("box"))], []])
    assert_accepted(cameras=[None, valid_focus()])
    assert_accepted(cameras=(valid_focus(names=("a", "b"), fixed=["x"]), None, None))
    assert_accepted(rules=[("box*", "straight", {}), Rule("*", "lift_carry_drop", {"clearance": 40})])
    assert_accepted(durations=(1, float("nan")), scenes=[[], [], [valid_shape(opacity=float("nan"))]])
    assert_accepted(scenes=[[valid_shape(layer=2**31 - 1)], [valid_shape(layer=-2**31)]])


def test_shape_fields_are_read_in_order_and_the_first_failure_stops_the_read():
    whole = Recording(valid_shape())
    assert_accepted(scenes=[[whole], []])
    assert whole.asked == SHAPE_FIELDS

    wrong_colour = Recording(valid_shape(color=5))
    error = type_error(scenes=[[wrong_colour]])
    assert str(error) == "argument 'scenes': failed to extract field PyShape.color"
    assert wrong_colour.asked == SHAPE_FIELDS[:SHAPE_FIELDS.index("color") + 1]

    without_pivot = Recording(valid_shape(x="not read"))
    del without_pivot["pivot"]
    with pytest.raises(TypeError):
        render(scenes=[[without_pivot]])
    assert without_pivot.asked == ["item", "kind", "x"]


def test_a_missing_key_raises_key_error_naming_it():
    shape = valid_shape()
    del shape["pivot"]
    with pytest.raises(KeyError) as caught:
        render(scenes=[[valid_shape()], [shape]])
    assert type(caught.value) is KeyError and caught.value.args == ("pivot",)

    focus = valid_focus()
    del focus["min_size"]
    with pytest.raises(KeyError, match="min_size"):
        render(cameras=[focus])


def test_focus_fields_are_read_in_order():
    focus = Recording(valid_focus())
    assert_accepted(cameras=[None, focus])
    assert focus.asked == FOCUS_FIELDS


# (record, field, bad value, type of the cause)
FIELD_FAILURES = [
    *[("shape", field, None, TypeError) for field in SHAPE_FIELDS],
    ("shape", "x", "1.0", TypeError),
    ("shape", "x", 10**400, OverflowError),
    ("shape", "layer", 2.0, TypeError),
    ("shape", "layer", 2**31, OverflowError),
    ("shape", "layer", -2**31 - 1, OverflowError),
    ("shape", "layer", 10**30, OverflowError),
    ("shape", "points", "1 2", TypeError),
    ("shape", "points", [1.0, "2"], TypeError),
    ("shape", "points", {"x": 1}, TypeError),
    ("shape", "item", b"box", TypeError),
    ("shape", "text", "\udc80", UnicodeEncodeError),
    *[("focus", field, None, TypeError) for field in FOCUS_FIELDS],
    ("focus", "names", "box", TypeError),
    ("focus", "fixed", [1], TypeError),
    ("focus", "pad", "1", TypeError),
]


@pytest.mark.parametrize("record, field, value, cause", FIELD_FAILURES)
def test_field_failures_name_the_field_and_carry_the_conversion_error(record, field, value, cause):
    if record == "shape":
        error = type_error(scenes=[[valid_shape()], [valid_shape(**{field: value})]])
        expected = f"argument 'scenes': failed to extract field PyShape.{field}"
    else:
        error = type_error(cameras=[None, valid_focus(**{field: value})])
        expected = f"argument 'cameras': failed to extract field PyFocus.{field}"
    assert str(error) == expected
    assert type(error.__cause__) is cause


def test_field_cause_keeps_the_conversion_message():
    error = type_error(scenes=[[valid_shape(x="1.0")]])
    assert str(error.__cause__) == "must be real number, not str"
    error = type_error(scenes=[[valid_shape(kind=3)]])
    assert str(error.__cause__) == "'int' object cannot be converted to 'str'"
    error = type_error(cameras=[valid_focus(names="box")])
    assert str(error.__cause__) == "'str' object cannot be converted to a list"


STR_AS_LIST = "'str' object cannot be converted to a list"

# (arguments, message) for failures outside the shape and focus fields.
LIST_FAILURES = [
    (dict(scenes="abc"), f"argument 'scenes': {STR_AS_LIST}"),
    (dict(scenes=5), "argument 'scenes': 'int' object cannot be converted to 'Sequence'"),
    (dict(scenes={"a": 1}), "argument 'scenes': 'dict' object cannot be converted to 'Sequence'"),
    (dict(scenes=[[valid_shape()], "abc"]), f"argument 'scenes': {STR_AS_LIST}"),
    (dict(scenes=[[valid_shape()], None]), "argument 'scenes': 'NoneType' object cannot be converted to 'Sequence'"),
    (dict(scenes=[[5]]), "argument 'scenes': 'int' object is not subscriptable"),
    (dict(scenes=[[[1, 2]]]), "argument 'scenes': list indices must be integers or slices, not str"),
    (dict(cameras="ab"), f"argument 'cameras': {STR_AS_LIST}"),
    (dict(cameras=3.5), "argument 'cameras': 'float' object cannot be converted to 'Sequence'"),
    (dict(cameras=[None, 7]), "argument 'cameras': 'int' object is not subscriptable"),
    (dict(rules="ab"), f"argument 'rules': {STR_AS_LIST}"),
    (dict(rules=[["box", "straight", {}]]), "argument 'rules': 'list' object cannot be converted to 'tuple'"),
    (dict(rules=[("box", "straight")]), "argument 'rules': expected tuple of length 3, but got tuple of length 2"),
    (dict(rules=[("box", "straight", {}, 1)]), "argument 'rules': expected tuple of length 3, but got tuple of length 4"),
    (dict(rules=[(1, "straight", {})]), "argument 'rules': 'int' object cannot be converted to 'str'"),
    (dict(rules=[("box", None, {})]), "argument 'rules': 'NoneType' object cannot be converted to 'str'"),
    (dict(rules=[("box", "straight", [("a", 1)])]), "argument 'rules': 'list' object cannot be converted to 'dict'"),
    (dict(rules=[("box", "straight", {"a": 1, 2: 1})]), "argument 'rules': 'int' object cannot be converted to 'str'"),
    (dict(rules=[("box", "straight", {"a": "1"})]), "argument 'rules': must be real number, not str"),
    (dict(durations="12"), f"argument 'durations': {STR_AS_LIST}"),
    (dict(durations=[1.0, None]), "argument 'durations': must be real number, not NoneType"),
    (dict(durations=1.0), "argument 'durations': 'float' object cannot be converted to 'Sequence'"),
]


@pytest.mark.parametrize("arguments, message", LIST_FAILURES)
def test_list_and_rule_failures(arguments, message):
    assert str(type_error(**arguments)) == message


def test_arguments_convert_left_to_right():
    assert "'scenes'" in str(type_error(scenes=5, cameras=5, rules=5, durations=5))
    assert "'cameras'" in str(type_error(cameras=5, rules=5, durations=5))
    assert "'rules'" in str(type_error(rules=[("a", "b", {"p": "x"}), 5], durations=5))
    with pytest.raises(TypeError, match="^argument 'output'"):
        _morvanta.render([], [], [], [], None, scale="x")
    with pytest.raises(TypeError, match="^argument 'width'"):
        _morvanta.render([], [], [], [], "o", width="x", fps="x")


def test_lookup_errors_of_a_mapping_pass_through_unchanged():
    with pytest.raises(RuntimeError, match="no item"):
        render(scenes=[[LookupRaises(valid_shape())]])
    with pytest.raises(RuntimeError, match="no names"):
        render(cameras=[LookupRaises(valid_focus())])
