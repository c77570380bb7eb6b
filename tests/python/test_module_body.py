"""What importing the module leaves behind: docstring, classes, exported
enumeration members, and a cached module on re-import."""

import importlib
import string
import sys

import pytest

CLASSES = ["Vec2", "AABB", "Hit", "Key", "Direction", "InputTrigger", "Object", "Scene",
           "TextObject", "InputManager", "Application"]
KEY_EXPORTS = (["Space"] + [f"Num{d}" for d in range(10)] + list(string.ascii_uppercase)
               + ["Down", "Up", "LeftShift", "RightShift"])
DIRECTION_EXPORTS = ["Top", "Bottom", "Right", "Left"]
TRIGGER_EXPORTS = ["Press", "Hold", "Release"]


def test_docstring(q):
    assert q.__doc__ == "Python bindings for the Quorbel engine"


def test_public_attributes_are_the_classes_and_exported_members(q):
    public = {name for name in vars(q) if not name.startswith("_")}
    exports = KEY_EXPORTS + DIRECTION_EXPORTS + TRIGGER_EXPORTS
    assert len(exports) == 48
    assert public == set(CLASSES) | set(exports)


def test_no_module_level_function(q):
    for name, value in vars(q).items():
        if not name.startswith("__"):
            assert isinstance(value, type) or not callable(value), name


@pytest.mark.parametrize("enum_name, names", [
    ("Key", KEY_EXPORTS), ("Direction", DIRECTION_EXPORTS), ("InputTrigger", TRIGGER_EXPORTS)])
def test_exported_members_are_the_members(q, enum_name, names):
    enum = getattr(q, enum_name)
    for name in names:
        assert getattr(q, name) is getattr(enum, name), name


def test_right_and_left_are_directions(q):
    assert q.Right is q.Direction.Right and q.Right.value == 2
    assert q.Left is q.Direction.Left and q.Left.value == 3
    assert (q.Key.Right.value, q.Key.Left.value) == (262, 263)


def test_classes_belong_to_the_module(q):
    for name in CLASSES:
        assert getattr(q, name).__module__ == q.__name__, name


def test_reimport_returns_the_cached_module(q):
    classes_before = {name: getattr(q, name) for name in CLASSES}
    key_a = q.Key.A
    del sys.modules[q.__name__]
    try:
        again = importlib.import_module(q.__name__)
    finally:
        sys.modules[q.__name__] = q
    assert again is q
    assert {name: getattr(again, name) for name in CLASSES} == classes_before
    assert again.Key.A is key_a
    assert len(again.Key.__members__) == 43


def signature_line(function):
    return function.__doc__.splitlines()[0]


def test_signatures_follow_registration_order(q):
    # TextObject is registered after Scene, Object before it.
    assert signature_line(q.Scene.spawn_text_object).endswith("-> quorbel::TextObject")
    assert signature_line(q.Scene.spawn_object).endswith(f"-> {q.__name__}.Object")
    assert f"self: {q.__name__}.Scene" in signature_line(q.Scene.spawn_text_object)


@pytest.mark.parametrize("name", ["Scene", "Object", "TextObject", "InputManager", "AABB", "Hit"])
def test_classes_without_constructor(q, name):
    with pytest.raises(TypeError, match="No constructor defined"):
        getattr(q, name)()
