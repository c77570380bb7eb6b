"""Key, Direction and InputTrigger: members, values, comparison rules."""

import string
from decimal import Decimal
from fractions import Fraction

import pytest

KEY_MEMBERS = (
    [("Space", 32)]
    + [(f"Num{d}", 48 + d) for d in range(10)]
    + [(letter, ord(letter)) for letter in string.ascii_uppercase]
    + [("Right", 262), ("Left", 263), ("Down", 264), ("Up", 265),
       ("LeftShift", 340), ("RightShift", 344)]
)
DIRECTION_MEMBERS = [("Top", 0), ("Bottom", 1), ("Right", 2), ("Left", 3)]
TRIGGER_MEMBERS = [("Press", 0), ("Hold", 1), ("Release", 2)]

ENUMS = [("Key", KEY_MEMBERS), ("Direction", DIRECTION_MEMBERS),
         ("InputTrigger", TRIGGER_MEMBERS)]


@pytest.mark.parametrize("enum_name, members", ENUMS, ids=[e[0] for e in ENUMS])
def test_members_in_registration_order(q, enum_name, members):
    enum = getattr(q, enum_name)
    assert [(name, member.value) for name, member in enum.__members__.items()] == members
    for name, value in members:
        member = getattr(enum, name)
        assert (member.name, int(member), member.__index__()) == (name, value, value)


@pytest.mark.parametrize("enum_name, members", ENUMS, ids=[e[0] for e in ENUMS])
def test_generated_doc_lists_members(q, enum_name, members):
    expected = "Members:" + "".join(f"\n\n  {name}" for name, _ in members)
    assert getattr(q, enum_name).__doc__.rstrip() == expected


def test_text_forms(q):
    assert q.Key.Space.name == "Space"
    assert str(q.Direction.Left) == "Direction.Left"
    assert repr(q.InputTrigger.Release) == "<InputTrigger.Release: 2>"
    assert repr(q.Key.RightShift) == "<Key.RightShift: 344>"


@pytest.mark.parametrize("expression, expected", [
    # Key is scoped: equal only to a Key of the same value.
    ("q.Key.A == 65", False),
    ("q.Key.A != 65", True),
    ("q.Key(65) == q.Key.A", True),
    ("q.Key.A == q.Key.B", False),
    ("q.Key.Right == q.Direction.Right", False),
    ("q.Key.Right != q.Direction.Right", True),
    ("q.Key.A == None", False),
    # Direction and InputTrigger are unscoped: they compare as integers.
    ("q.Direction.Top == 0", True),
    ("q.Direction.Left == 3", True),
    ("q.Direction.Left != 3", False),
    ("q.InputTrigger.Hold == 1", True),
    ("q.InputTrigger.Release == 2", True),
    ("q.Direction.Right == q.InputTrigger.Release", True),
    ("q.Direction.Top == None", False),
    ("q.Direction.Top != None", True),
    ("q.InputTrigger.Press == q.Key.Space", False),
])
def test_equality(q, expression, expected):
    assert eval(expression) is expected


# The unscoped enumerations hand their integer to Python's own ==, so every
# numeric type that equals that integer compares equal, in either order.
@pytest.mark.parametrize("member, other, expected", [
    ("Direction.Left", 3.0, True),
    ("Direction.Left", 3.5, False),
    ("Direction.Right", Fraction(2), True),
    ("Direction.Right", Fraction(5, 2), False),
    ("Direction.Bottom", Decimal("1"), True),
    ("Direction.Bottom", Decimal("1.1"), False),
    ("Direction.Left", 3, True),
    ("Direction.Left", 2, False),
    ("Direction.Bottom", True, True),
    ("Direction.Top", False, True),
    ("Direction.Right", True, False),
    ("Direction.Top", None, False),
    ("Direction.Right", "InputTrigger.Release", True),
    ("Direction.Top", "InputTrigger.Hold", False),
    ("InputTrigger.Release", 2.0, True),
    ("InputTrigger.Release", 2.25, False),
    ("InputTrigger.Hold", Fraction(1), True),
    ("InputTrigger.Hold", Fraction(1, 3), False),
    ("InputTrigger.Press", Decimal("0"), True),
    ("InputTrigger.Press", Decimal("-0.5"), False),
    ("InputTrigger.Release", 2, True),
    ("InputTrigger.Release", 0, False),
    ("InputTrigger.Hold", True, True),
    ("InputTrigger.Press", False, True),
    ("InputTrigger.Release", True, False),
    ("InputTrigger.Press", None, False),
    ("InputTrigger.Release", "Direction.Right", True),
    ("InputTrigger.Press", "Direction.Left", False),
], ids=repr)
def test_unscoped_equality_follows_the_integer(q, member, other, expected):
    def resolve(value):
        if isinstance(value, str):
            enum_name, name = value.split(".")
            return getattr(getattr(q, enum_name), name)
        return value

    member, other = resolve(member), resolve(other)
    assert (member == other) is expected
    assert (member != other) is (not expected)
    assert (other == member) is expected
    assert (other != member) is (not expected)


def test_hash_is_the_value_hash(q):
    assert hash(q.Key.A) == hash(65)
    assert hash(q.Direction.Left) == hash(3)
    assert len({q.Key.A, q.Key(65), q.Key.B}) == 2


def test_value_without_member(q):
    stray = q.Key(1000)
    assert (stray.value, stray.name) == (1000, "???")
    assert "???" in repr(stray)
    assert stray != q.Key.A


@pytest.mark.parametrize("value", [1.5, "A", 2 ** 31, -2 ** 31 - 1, None])
def test_constructor_refuses_non_int32(q, value):
    with pytest.raises(TypeError):
        q.Key(value)


@pytest.mark.parametrize("enum_name, low, high", [
    ("Key", "A", "B"), ("Direction", "Top", "Left"), ("InputTrigger", "Press", "Hold")])
def test_no_ordering_or_arithmetic(q, enum_name, low, high):
    enum = getattr(q, enum_name)
    a, b = getattr(enum, low), getattr(enum, high)
    for operation in (lambda: a < b, lambda: a >= b, lambda: a | b, lambda: a + b):
        with pytest.raises(TypeError):
            operation()


def test_members_are_read_only(q):
    with pytest.raises(AttributeError):
        q.Key.A.value = 66
    assert q.Key.A.value == 65
