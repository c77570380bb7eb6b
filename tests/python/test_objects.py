"""Object and TextObject: arguments, overloads, copies, collision members."""

import collections

import pytest

pytestmark = pytest.mark.display

BASIC = "@embed/Shaders/Basic"
TEXTURE = "@embed/Shaders/Texture"
BOUNDS_ERROR = ("[Collision Manager] Cannot check for collision between the two objects, "
                "at least one has no collision bounds")


def xy(vec):
    return (vec.x, vec.y)


@pytest.fixture
def sprite(scene):
    return scene.spawn_object(8, 8, TEXTURE, 10, 20, True, 0)


@pytest.fixture
def label(scene):
    return scene.spawn_text_object(0, 0, "score", 1)


def test_reads_are_copies(q, sprite):
    before = sprite.pos
    sprite.move(5, -5)
    assert xy(before) == (10.0, 20.0)
    assert xy(sprite.pos) == (15.0, 15.0)
    assert sprite.pos is not sprite.pos
    assert isinstance(sprite.scale, q.Vec2) and isinstance(sprite.rot, float)


def test_no_writable_attributes(sprite, label):
    for name in ("pos", "rot", "scale"):
        with pytest.raises(AttributeError):
            setattr(sprite, name, 1)
    with pytest.raises(AttributeError):
        sprite.speed = 3
    with pytest.raises(AttributeError):
        label.speed = 3


@pytest.mark.parametrize("call, expected_pos, expected_rot", [
    (lambda o: o.move(1, 2), (11.0, 22.0), 0.0),
    (lambda o: o.move(offset_x=1, offset_y=2), (11.0, 22.0), 0.0),
    (lambda o: o.move(0.5, offset_y=-0.25), (10.5, 19.75), 0.0),
    (lambda o: o.move_to(-3, 4), (-3.0, 4.0), 0.0),
    (lambda o: o.move_to(pos_x=-3, pos_y=4), (-3.0, 4.0), 0.0),
    (lambda o: (o.rotate(300), o.rotate(angle=300)), (10.0, 20.0), 600.0),
    (lambda o: (o.rotate(10), o.set_rotation(angle=-45)), (10.0, 20.0), -45.0),
], ids=["move", "move-keywords", "move-mixed", "move_to", "move_to-keywords",
        "rotate-accumulates", "set_rotation"])
def test_transform_members(sprite, call, expected_pos, expected_rot):
    call(sprite)
    assert xy(sprite.pos) == expected_pos
    assert sprite.rot == expected_rot


ALL_KEYWORD_CALLS = [
    ("use_texture", {"texture_source_path": "@embed/Textures/Default", "slot": 0}),
    ("set_tint", {"tint_r": 1, "tint_g": 0, "tint_b": 0, "strength": 0.5}),
    ("set_color", {"color_r": 1, "color_g": 0, "color_b": 0, "color_a": 0.5}),
    ("add_collision_box", {"size_x": 2, "size_y": 3, "scale_x": 10, "scale_y": 5}),
    ("set_scale", {"scale": 2}),
    ("set_scale", {"scale": (2, 3)}),
]


@pytest.mark.parametrize("method, kwargs", ALL_KEYWORD_CALLS, ids=lambda v: str(v)[:40])
def test_keywords_accepted(sprite, method, kwargs):
    assert getattr(sprite, method)(**kwargs) is None


@pytest.mark.parametrize("method, args, kwargs", [
    ("move", (1,), {}),
    ("move", (), {"x": 1, "y": 2}),
    ("move", (1, 2, 3), {}),
    ("move", (1, None), {}),
    ("move", ("1", 2), {}),
    ("move_to", (), {"offset_x": 1, "offset_y": 2}),
    ("rotate", (), {"degrees": 1}),
    ("set_rotation", (None,), {}),
    ("set_tint", (1, 0, 0), {}),
    ("set_tint", (), {"color_r": 1, "color_g": 0, "color_b": 0, "color_a": 1}),
    ("set_color", (), {"tint_r": 1, "tint_g": 0, "tint_b": 0, "strength": 1}),
    ("add_collision_box", (1, 2, 3), {}),
    ("use_texture", (None, 1), {}),
    ("use_texture", (b"@embed/Textures/Default",), {}),
    ("use_texture", ("@embed/Textures/Default",), {"texture_slot": 1}),
    ("enable_auto_collides", (True,), {}),
    ("is_colliding", (None,), {}),
], ids=lambda v: repr(v)[:30])
def test_arguments_refused(sprite, method, args, kwargs):
    before = (xy(sprite.pos), sprite.rot)
    with pytest.raises(TypeError, match="incompatible function arguments"):
        getattr(sprite, method)(*args, **kwargs)
    assert (xy(sprite.pos), sprite.rot) == before


@pytest.mark.parametrize("slot", [-1, 4294967296, 1.0, "1", None])
def test_use_texture_refuses_slot(sprite, slot):
    with pytest.raises(TypeError):
        sprite.use_texture("@embed/Textures/Default", slot)


Size = collections.namedtuple("Size", "w h")


@pytest.mark.parametrize("argument, expected", [
    (2, (2.0, 2.0)),
    (2.0, (2.0, 2.0)),
    (True, (1.0, 1.0)),
    ((2, 3), (2.0, 3.0)),
    ([2, 3], (2.0, 3.0)),
    ([0.5, -1.5], (0.5, -1.5)),
    (Size(2, 3), (2.0, 3.0)),
    ("vec2", (2.0, 3.0)),
], ids=repr)
def test_set_scale_overloads(q, sprite, argument, expected):
    if argument == "vec2":
        argument = q.Vec2(2, 3)
    sprite.set_scale(argument)
    assert xy(sprite.scale) == expected


@pytest.mark.parametrize("argument", [
    (1, 2, 3), (1,), (), [1, "a"], (1, None), "22", "ab", b"ab", range(2), None, {1, 2}])
def test_set_scale_refuses_without_runtime_error(sprite, argument):
    # A tuple that fails to become a Vec2 inside the conversion must still
    # surface as the overload's TypeError.
    with pytest.raises(TypeError, match="incompatible function arguments"):
        sprite.set_scale(argument)
    assert xy(sprite.scale) == (1.0, 1.0)


def test_set_scale_docstring_lists_float_form_first(q):
    forms = [line for line in q.Object.set_scale.__doc__.splitlines()
             if line.startswith(("1. ", "2. "))]
    assert len(forms) == 2
    assert "Vec2" not in forms[0]
    assert forms[1].endswith(f"scale: {q.__name__}.Vec2) -> None")


def test_collision_box_argument_order(scene):
    a = scene.spawn_object(5, 5, BASIC, 100, 50, False, 0)
    b = scene.spawn_object(5, 5, BASIC, 102, 53, False, 0)
    a.add_collision_box(2, 3, 10, 5)
    b.add_collision_box(0, 0, 1, 1)
    hit = a.is_colliding()
    assert (xy(hit.A.pos), hit.A.width, hit.A.height) == ((102.0, 53.0), 10.0, 5.0)
    assert a.collides_with(b) is True
    assert b.collides_with(other=a) is True


@pytest.mark.parametrize("other", [None, "label", 1, (0, 0)])
def test_collides_with_refuses_non_objects(sprite, label, other):
    sprite.add_collision_box(0, 0, 1, 1)
    with pytest.raises(TypeError):
        sprite.collides_with(label if other == "label" else other)


@pytest.mark.parametrize("boxed", ["self", "other", "neither"])
def test_collides_with_needs_both_boxes(scene, boxed):
    a = scene.spawn_object(5, 5, BASIC, 0, 0, False, 0)
    b = scene.spawn_object(5, 5, BASIC, 0, 0, False, 0)
    if boxed != "neither":
        (a if boxed == "self" else b).add_collision_box(0, 0, 1, 1)
    with pytest.raises(RuntimeError) as raised:
        a.collides_with(b)
    assert str(raised.value) == BOUNDS_ERROR


def test_is_colliding_without_box_when_others_have_boxes(scene):
    a = scene.spawn_object(5, 5, BASIC, 0, 0, False, 0)
    b = scene.spawn_object(5, 5, BASIC, 0, 0, False, 0)
    assert not a.is_colliding()
    b.add_collision_box(0, 0, 1, 1)
    with pytest.raises(RuntimeError, match=r"^\[Collision Manager\]"):
        a.is_colliding()


def test_plain_move_ignores_boxes_auto_collision_pushes_back(scene):
    a = scene.spawn_object(5, 5, BASIC, 0, 0, False, 0)
    b = scene.spawn_object(5, 5, BASIC, 25, 0, False, 0)
    a.add_collision_box(0, 0, 10, 10)
    b.add_collision_box(0, 0, 10, 10)
    a.move(10, 0)
    assert xy(a.pos) == (10.0, 0.0)
    a.move_to(0, 0)
    a.enable_auto_collides()
    a.enable_auto_collides()
    a.move(10, 0)
    assert xy(a.pos) == (5.0, 0.0)


def test_every_spawn_is_a_new_python_object(scene):
    first = scene.spawn_object(5, 5, BASIC, 0, 0, False, 0)
    second = scene.spawn_object(5, 5, BASIC, 0, 0, False, 0)
    assert first is not second
    first.move(1, 0)
    assert xy(second.pos) == (0.0, 0.0)


def test_text_object_members(q, label):
    assert label.set_text("hello") is None
    assert label.set_text(text="") is None
    assert label.set_scale(2) is None
    assert label.set_scale(scale=0.5) is None
    assert label.set_color(1, 1, 1, 1) is None
    assert label.set_color(color_r=0, color_g=0.5, color_b=1, color_a=1) is None
    assert not isinstance(label, q.Object)
    for missing in ("set_tint", "pos", "move", "rot", "add_collision_box"):
        assert not hasattr(label, missing), missing


@pytest.mark.parametrize("method, args", [
    ("set_scale", ((2, 3),)),
    ("set_scale", ([2, 3],)),
    ("set_scale", ("vec2",)),
    ("set_text", (None,)),
    ("set_text", (5,)),
    ("set_color", (1, 1, 1)),
    ("set_color", (1, 1, "1", 1)),
], ids=repr)
def test_text_object_refuses(q, label, method, args):
    args = tuple(q.Vec2(2, 3) if a == "vec2" else a for a in args)
    with pytest.raises(TypeError):
        getattr(label, method)(*args)
