"""Scene.spawn_object and Scene.spawn_text_object."""

import pytest

pytestmark = pytest.mark.display

BASIC = "@embed/Shaders/Basic"
TEXTURE = "@embed/Shaders/Texture"

SPAWN_KEYWORDS = dict(scale_x=4, scale_y=6, shader_source_path=BASIC, pos_x=-7, pos_y=3,
                      has_texture=False, z_index=0)


def xy(vec):
    return (vec.x, vec.y)


@pytest.mark.parametrize("args, kwargs", [
    ((4, 6, BASIC, -7, 3, False, 0), {}),
    ((4.0, 6.0, BASIC, -7.0, 3.0, False, -5), {}),
    ((4, 6, TEXTURE, -7, 3, True, 2 ** 31 - 1), {}),
    ((), SPAWN_KEYWORDS),
    ((4, 6), {k: v for k, v in SPAWN_KEYWORDS.items() if k not in ("scale_x", "scale_y")}),
], ids=["ints", "floats-negative-z", "textured", "keywords", "mixed"])
def test_spawn_object(q, scene, args, kwargs):
    sprite = scene.spawn_object(*args, **kwargs)
    assert isinstance(sprite, q.Object)
    # The half extents size the mesh; the transform starts at scale (1, 1).
    assert xy(sprite.pos) == (-7.0, 3.0)
    assert xy(sprite.scale) == (1.0, 1.0)
    assert sprite.rot == 0.0


@pytest.mark.parametrize("name, value", [
    ("z_index", 1.0),
    ("z_index", 2 ** 31),
    ("z_index", None),
    ("shader_source_path", None),
    ("shader_source_path", 5),
    ("scale_x", "4"),
    ("pos_y", None),
    ("has_texture", None),
    ("has_texture", "yes"),
])
def test_spawn_object_refuses(scene, name, value):
    with pytest.raises(TypeError, match="incompatible function arguments"):
        scene.spawn_object(**{**SPAWN_KEYWORDS, name: value})


def test_spawn_object_refuses_unknown_keyword(scene):
    with pytest.raises(TypeError):
        scene.spawn_object(**SPAWN_KEYWORDS, visible=True)


def test_unknown_shader_file_raises(scene):
    with pytest.raises(RuntimeError):
        scene.spawn_object(**{**SPAWN_KEYWORDS, "shader_source_path": "no/such.shader"})


def test_every_spawn_returns_a_new_object(scene):
    sprites = [scene.spawn_object(**SPAWN_KEYWORDS) for _ in range(3)]
    labels = [scene.spawn_text_object(0, 0, "x", 1) for _ in range(3)]
    assert len({id(s) for s in sprites}) == 3
    assert len({id(t) for t in labels}) == 3


@pytest.mark.parametrize("args, kwargs", [
    ((0, 0, "score", 1), {}),
    ((1.5, -2, "", 0.5), {}),
    ((), {"pos_x": 1, "pos_y": 2, "text": "h\u00e9llo", "scale": 2}),
    ((0, 0, b"bytes", 1), {}),
], ids=["ints", "empty-text", "keywords", "bytes"])
def test_spawn_text_object(q, scene, args, kwargs):
    assert isinstance(scene.spawn_text_object(*args, **kwargs), q.TextObject)


@pytest.mark.parametrize("args", [
    (0, 0, None, 1), (0, 0, 5, 1), (0, 0, "x"), ("0", 0, "x", 1), (0, 0, "x", None)])
def test_spawn_text_object_refuses(scene, args):
    with pytest.raises(TypeError):
        scene.spawn_text_object(*args)


def test_spawned_frame_renders(app, scene):
    scene.spawn_object(**SPAWN_KEYWORDS)
    scene.spawn_object(**{**SPAWN_KEYWORDS, "shader_source_path": TEXTURE, "has_texture": True})
    scene.spawn_text_object(-50, 0, "frame", 1)
    app.render()
    app.render()
