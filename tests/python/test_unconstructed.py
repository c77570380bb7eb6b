"""Instances made with Cls.__new__(Cls) never ran a constructor. Every call
on one raises TypeError before any engine code runs; each case runs in a
subprocess, so a crash shows as a signal instead of killing the suite."""

import json
import os
import subprocess
import sys

import pytest

REFUSAL = "the object was created without its constructor"

ENUM_CALLS = [("value", "o.value"), ("name", "o.name"), ("__int__", "int(o)"),
              ("__index__", "o.__index__()"), ("__hash__", "hash(o)"), ("__eq__", "o == cls(0)"),
              ("__ne__", "o != cls(0)"), ("__repr__", "repr(o)"), ("__str__", "str(o)"),
              ("__getstate__", "o.__getstate__()")]

# class -> [(member, a call of it with arguments that would otherwise be accepted)]
CALLS = {
    "Vec2": [("x", "o.x"), ("y", "o.y")],
    "AABB": [("pos", "o.pos"), ("width", "o.width"), ("height", "o.height")],
    "Hit": [("A", "o.A"), ("B", "o.B"), ("collision", "o.collision"),
            ("direction", "o.direction"), ("__bool__", "bool(o)")],
    "Object": [
        ("scale", "o.scale"), ("pos", "o.pos"), ("rot", "o.rot"),
        ("use_texture", "o.use_texture('@embed/Textures/Default', 1)"),
        ("set_tint", "o.set_tint(1, 0, 0, 0.5)"), ("set_color", "o.set_color(1, 0, 0, 1)"),
        ("add_collision_box", "o.add_collision_box(0, 0, 4, 4)"),
        ("collides_with", "o.collides_with(o)"), ("is_colliding", "o.is_colliding()"),
        ("enable_auto_collides", "o.enable_auto_collides()"), ("move", "o.move(1, 2)"),
        ("move_to", "o.move_to(1, 2)"), ("rotate", "o.rotate(15)"),
        ("set_rotation", "o.set_rotation(15)"), ("set_scale", "o.set_scale(2.0)"),
        ("set_scale", "o.set_scale(q.Vec2(2, 3))"), ("set_scale", "o.set_scale((2, 3))")],
    "TextObject": [("set_text", "o.set_text('hello')"), ("set_scale", "o.set_scale(2)"),
                   ("set_color", "o.set_color(1, 1, 1, 1)")],
    "Scene": [("spawn_object", "o.spawn_object(5, 5, '@embed/Shaders/Basic', 0, 0, False, 0)"),
              ("spawn_text_object", "o.spawn_text_object(0, 0, 'hi', 1)")],
    "Application": [
        ("init", "o.init(64, 64)"), ("should_close", "o.should_close()"), ("quit", "o.quit()"),
        ("get_now", "o.get_now()"), ("get_delta_time", "o.get_delta_time()"),
        ("make_new_scene", "o.make_new_scene()"), ("render", "o.render()"),
        ("set_clear_color", "o.set_clear_color(1, 0, 0, 1)")],
    "Key": ENUM_CALLS, "Direction": ENUM_CALLS, "InputTrigger": ENUM_CALLS,
    # Only static methods: they never see the instance, so there is nothing to refuse.
    "InputManager": [],
}

# Members that make an instance rather than use one, and pybind11's
# cross-module conduit, which only inspects the Python object.
NOT_CALLS_ON_AN_INSTANCE = {"__init__", "__setstate__", "_pybind11_conduit_v1_"}

CHILD = """
import importlib, json, sys
q = importlib.import_module(sys.argv[1])
cls = getattr(q, sys.argv[2])
o = cls.__new__(cls)
try:
    result = eval(sys.argv[3])
    outcome = {"returned": repr(result)}
except BaseException as error:
    outcome = {"error": type(error).__name__, "message": str(error)}
print(json.dumps(outcome), flush=True)
"""


def run_child(q, code, *args):
    environment = dict(os.environ, PYTHONPATH=os.pathsep.join(
        [os.path.dirname(q.__file__), os.environ.get("PYTHONPATH", "")]))
    return subprocess.run([sys.executable, "-c", code, q.__name__, *args],
                          capture_output=True, text=True, timeout=60, env=environment)


@pytest.mark.parametrize("class_name, expression", [
    (class_name, expression) for class_name, calls in CALLS.items()
    for _, expression in calls], ids=lambda value: value)
def test_call_on_unconstructed_instance_raises(q, class_name, expression):
    child = run_child(q, CHILD, class_name, expression)
    assert child.returncode == 0, f"signal or failure ({child.returncode}): {child.stderr}"
    outcome = json.loads(child.stdout)
    assert outcome.get("error") == "TypeError", outcome
    assert outcome["message"] == f"{q.__name__}.{class_name}: {REFUSAL}"
    # Nothing of the engine ran: no GLFW error, no assertion, no diagnostic.
    assert child.stderr == ""


def test_table_covers_every_instance_member(q):
    for class_name, calls in CALLS.items():
        cls = getattr(q, class_name)
        members = {name for name, value in vars(cls).items()
                   if name not in NOT_CALLS_ON_AN_INSTANCE
                   and not isinstance(value, (staticmethod, cls))
                   and (callable(value) or isinstance(value, property))
                   and type(value).__name__ != "pybind11_static_property"}
        assert members == {member for member, _ in calls}, class_name


def test_constructor_still_runs_on_a_bare_instance(q):
    vec = q.Vec2.__new__(q.Vec2)
    vec.__init__(1, 2)
    assert (vec.x, vec.y) == (1.0, 2.0)
    direction = q.Direction.__new__(q.Direction)
    direction.__setstate__(3)
    assert direction == q.Direction.Left


def test_classes_without_constructor_keep_their_message(q):
    with pytest.raises(TypeError, match=f"^{q.__name__}.Scene: No constructor defined!$"):
        q.Scene()


LIVE_ARGUMENT = """
import importlib, json, sys
q = importlib.import_module(sys.argv[1])
app = q.Application("bare argument", "@embed/Font/Default")
assert app.init(64, 64) == 0
sprite = app.make_new_scene().spawn_object(5, 5, "@embed/Shaders/Basic", 0, 0, False, 0)
sprite.add_collision_box(0, 0, 4, 4)
outcomes = []
for call in (lambda: sprite.collides_with(q.Object.__new__(q.Object)),
             lambda: sprite.set_scale(q.Vec2.__new__(q.Vec2))):
    try:
        call()
        outcomes.append(None)
    except BaseException as error:
        outcomes.append([type(error).__name__, str(error)])
outcomes.append([sprite.scale.x, sprite.scale.y])
app.quit()
print(json.dumps(outcomes), flush=True)
"""


@pytest.mark.display
def test_unconstructed_argument_is_refused_too(q):
    child = run_child(q, LIVE_ARGUMENT)
    assert child.returncode == 0, child.stderr
    refused_object, refused_vec2, scale = json.loads(child.stdout)
    assert refused_object == ["TypeError", f"{q.__name__}.Object: {REFUSAL}"]
    assert refused_vec2 == ["TypeError", f"{q.__name__}.Vec2: {REFUSAL}"]
    assert scale == [1.0, 1.0]
