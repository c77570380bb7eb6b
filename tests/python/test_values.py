"""Vec2, AABB and Hit: construction, float32 storage, read-only fields, views."""

import collections
import gc
import math
import struct

import pytest


def f32(value):
    """value rounded to the nearest 32-bit float, as the engine stores it."""
    return struct.unpack("f", struct.pack("f", value))[0]


def xy(vec):
    return (vec.x, vec.y)


Point = collections.namedtuple("Point", "x y")


class Indexable:
    """Converts to a float only through __index__."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


@pytest.mark.parametrize("args, kwargs, expected", [
    ((), {}, (0.0, 0.0)),
    ((1.5,), {}, (1.5, 0.0)),
    ((2,), {}, (2.0, 0.0)),
    ((), {"y": 5}, (0.0, 5.0)),
    ((), {"x": 1, "y": 2}, (1.0, 2.0)),
    ((3, -4.5), {}, (3.0, -4.5)),
    ((Indexable(7), True), {}, (7.0, 1.0)),
    (((1, 2),), {}, (1.0, 2.0)),
    (([1, 2],), {}, (1.0, 2.0)),
    ((Point(3, 4),), {}, (3.0, 4.0)),
    ((range(2),), {}, (0.0, 1.0)),
    ((b"ab",), {}, (97.0, 98.0)),
    ((bytearray(b"\x00\xff"),), {}, (0.0, 255.0)),
    (([Indexable(5), 0.25],), {}, (5.0, 0.25)),
], ids=repr)
def test_vec2_accepts(q, args, kwargs, expected):
    assert xy(q.Vec2(*args, **kwargs)) == expected


WRONG_LENGTH = "Vec2 must have exactly two elements"


@pytest.mark.parametrize("args, kwargs, error, message", [
    (((),), {}, RuntimeError, WRONG_LENGTH),
    (([1],), {}, RuntimeError, WRONG_LENGTH),
    (((1, 2, 3),), {}, RuntimeError, WRONG_LENGTH),
    (("",), {}, RuntimeError, WRONG_LENGTH),
    # A str is a sequence: it reaches the item conversion, which refuses str.
    (("12",), {}, RuntimeError, "str"),
    (([1, None],), {}, RuntimeError, "NoneType"),
    (((object(), 1),), {}, RuntimeError, "object"),
    ((None,), {}, TypeError, "incompatible constructor arguments"),
    (({1, 2},), {}, TypeError, "incompatible constructor arguments"),
    (({"x": 1, "y": 2},), {}, TypeError, "incompatible constructor arguments"),
    (("1", "2"), {}, TypeError, "incompatible constructor arguments"),
    ((1, 2, 3), {}, TypeError, "incompatible constructor arguments"),
    ((), {"z": 1}, TypeError, "incompatible constructor arguments"),
    ((), {"x": None}, TypeError, "incompatible constructor arguments"),
    # The sequence parameter has no name to pass it by.
    ((), {"arg0": (1, 2)}, TypeError, "incompatible constructor arguments"),
    ((), {"seq": (1, 2)}, TypeError, "incompatible constructor arguments"),
], ids=repr)
def test_vec2_refuses(q, args, kwargs, error, message):
    with pytest.raises(error, match=message) as raised:
        q.Vec2(*args, **kwargs)
    if message == WRONG_LENGTH:
        assert str(raised.value) == WRONG_LENGTH


class IntThatIsASequence(int):
    """An int that also passes the sequence check, with three items."""

    def __len__(self):
        return 3

    def __getitem__(self, index):
        if index >= 3:
            raise IndexError(index)
        return float(index)


def test_int_sequence_reaches_the_sequence_constructor(q):
    # The float constructor takes only floats until conversions are allowed,
    # so the sequence constructor sees this object first.
    with pytest.raises(RuntimeError) as raised:
        q.Vec2(IntThatIsASequence(5))
    assert str(raised.value) == WRONG_LENGTH


def test_vec2_has_no_copy_constructor(q):
    with pytest.raises(TypeError):
        q.Vec2(q.Vec2(1, 2))


class ExplodingLength:
    def __len__(self):
        raise ValueError("no length today")

    def __getitem__(self, index):
        return 1.0


class ExplodingItem:
    def __len__(self):
        return 2

    def __getitem__(self, index):
        if index == 1:
            raise KeyError("second item")
        return 1.0


@pytest.mark.parametrize("sequence, error", [
    (ExplodingLength(), ValueError),
    (ExplodingItem(), KeyError),
])
def test_vec2_passes_sequence_errors_through(q, sequence, error):
    with pytest.raises(error):
        q.Vec2(sequence)


@pytest.mark.parametrize("value", [0.1, 1 / 3, 16777217.0, -2.5e-7])
def test_vec2_stores_float32(q, value):
    vec = q.Vec2(value, value)
    assert vec.x == f32(value) and vec.y == f32(value)


def test_vec2_narrowing_differs_from_double(q):
    assert q.Vec2(0.1).x != 0.1


@pytest.mark.parametrize("value, expected", [(1e39, math.inf), (-1e39, -math.inf)])
def test_vec2_out_of_float32_range_is_infinite(q, value, expected):
    assert q.Vec2(value).x == expected
    assert q.Vec2([0, value]).y == expected


def test_vec2_fields_are_read_only(q):
    vec = q.Vec2(1, 2)
    for field in ("x", "y"):
        with pytest.raises(AttributeError):
            setattr(vec, field, 9)
    with pytest.raises(AttributeError):
        vec.z = 3
    assert xy(vec) == (1.0, 2.0)


def test_vec2_has_only_identity_semantics(q):
    a, b = q.Vec2(1, 2), q.Vec2(1, 2)
    assert a != b and a == a
    with pytest.raises(TypeError):
        x, y = a
    with pytest.raises(TypeError):
        a[0]


# --- AABB and Hit reach a script only from Object.is_colliding ---------------

@pytest.fixture
def hit(scene):
    """The Hit of a sprite at (10, 0) with a box at offset (2, 3), half size
    (10, 5), against a sprite at the origin with a 4 by 4 box."""
    a = scene.spawn_object(5, 5, "@embed/Shaders/Basic", 10, 0, False, 0)
    b = scene.spawn_object(5, 5, "@embed/Shaders/Basic", 0, 0, False, 0)
    a.add_collision_box(2, 3, 10, 5)
    b.add_collision_box(0, 0, 4, 4)
    return a.is_colliding()


@pytest.mark.display
def test_hit_carries_boxes_in_world_position(q, hit):
    assert hit.collision is True and bool(hit)
    assert isinstance(hit.A, q.AABB) and isinstance(hit.A.pos, q.Vec2)
    assert (xy(hit.A.pos), hit.A.width, hit.A.height) == ((12.0, 3.0), 10.0, 5.0)
    assert (xy(hit.B.pos), hit.B.width, hit.B.height) == ((0.0, 0.0), 4.0, 4.0)
    # dx = 12 > 0 and the x penetration (2) is the smaller one.
    assert hit.direction == q.Direction.Right


@pytest.mark.display
def test_views_are_shared_while_alive(hit):
    first = hit.A
    assert hit.A is first
    assert first.pos is first.pos
    assert hit.B is not first


@pytest.mark.display
def test_direction_is_a_fresh_copy(hit):
    assert hit.direction is not hit.direction
    assert hit.direction == hit.direction


@pytest.mark.display
def test_views_keep_their_hit_alive(scene):
    a = scene.spawn_object(5, 5, "@embed/Shaders/Basic", 1, 1, False, 0)
    b = scene.spawn_object(5, 5, "@embed/Shaders/Basic", 0, 0, False, 0)
    a.add_collision_box(0, 0, 3, 3)
    b.add_collision_box(0, 0, 2, 2)
    box = a.is_colliding().A
    pos = a.is_colliding().B.pos
    gc.collect()
    # Fill the freed memory with other values, then read the views again.
    junk = [b.is_colliding() for _ in range(50)]
    assert (xy(box.pos), box.width, box.height) == ((1.0, 1.0), 3.0, 3.0)
    assert xy(pos) == (0.0, 0.0)
    del junk


@pytest.mark.display
def test_truth_value_follows_collision(q, scene):
    lonely = scene.spawn_object(5, 5, "@embed/Shaders/Basic", 0, 0, False, 0)
    far = scene.spawn_object(5, 5, "@embed/Shaders/Basic", 500, 0, False, 0)
    lonely.add_collision_box(0, 0, 1, 1)
    far.add_collision_box(0, 0, 1, 1)
    miss = lonely.is_colliding()
    assert miss.collision is False and not miss
    # The zero Hit.
    assert (xy(miss.A.pos), miss.A.width, miss.B.height) == ((0.0, 0.0), 0.0, 0.0)
    assert miss.direction == q.Direction.Top
    far.move_to(0.5, 0)
    assert lonely.is_colliding().collision is True and lonely.is_colliding()


@pytest.mark.display
def test_hit_fields_are_read_only(hit):
    for field in ("A", "B", "collision", "direction"):
        with pytest.raises(AttributeError):
            setattr(hit, field, None)
    for field in ("pos", "width", "height"):
        with pytest.raises(AttributeError):
            setattr(hit.A, field, None)
    assert hit.A.width == 10.0
