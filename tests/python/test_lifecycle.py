"""Handles of a scene that was cleared (still held) or destroyed (let go)."""

import gc

import pytest

pytestmark = pytest.mark.display

BASIC = "@embed/Shaders/Basic"


def xy(vec):
    return (vec.x, vec.y)


def populate(scene):
    """Two boxed sprites and a label."""
    sprite = scene.spawn_object(5, 5, BASIC, 1, 2, False, 0)
    other = scene.spawn_object(5, 5, BASIC, 0, 0, False, 0)
    sprite.add_collision_box(0, 0, 1, 1)
    other.add_collision_box(0, 0, 1, 1)
    return sprite, other, scene.spawn_text_object(0, 0, "x", 1)


def end_scene(app, how):
    if how == "new-scene":
        app.make_new_scene()
    else:
        app.quit()


@pytest.fixture(params=["new-scene", "quit"])
def handles(request, app):
    """A sprite (boxed), a second sprite and a label, whose scene the
    application has since cleared, by a new scene or by quit."""
    scene = app.make_new_scene()
    sprite, other, label = populate(scene)
    end_scene(app, request.param)
    return scene, sprite, other, label


SPRITE_LOOKUPS = {
    "pos": lambda o: o.pos,
    "rot": lambda o: o.rot,
    "scale": lambda o: o.scale,
    "use_texture": lambda o: o.use_texture("@embed/Textures/Default", 1),
    "set_tint": lambda o: o.set_tint(1, 0, 0, 1),
    "set_color": lambda o: o.set_color(1, 0, 0, 1),
    "move": lambda o: o.move(1, 1),
    "move_to": lambda o: o.move_to(1, 1),
    "rotate": lambda o: o.rotate(1),
    "set_rotation": lambda o: o.set_rotation(1),
    "set_scale-float": lambda o: o.set_scale(2),
    "set_scale-vec2": lambda o: o.set_scale((2, 3)),
}
LABEL_LOOKUPS = {
    "set_text": lambda t: t.set_text("y"),
    "set_scale": lambda t: t.set_scale(2),
    "set_color": lambda t: t.set_color(1, 1, 1, 1),
}


COLLISION_WRITERS = {
    "add_collision_box": lambda o: o.add_collision_box(0, 0, 1, 1),
    "enable_auto_collides": lambda o: o.enable_auto_collides(),
}
SPRITE_MEMBERS = {**SPRITE_LOOKUPS, **COLLISION_WRITERS}


@pytest.mark.parametrize("member", SPRITE_MEMBERS)
def test_cleared_scene_sprite_members_raise_index_error(handles, member):
    _, sprite, _, _ = handles
    with pytest.raises(IndexError, match="invalid unordered_map<K, T> key"):
        SPRITE_MEMBERS[member](sprite)


@pytest.mark.parametrize("member", LABEL_LOOKUPS)
def test_cleared_scene_label_lookups_raise_index_error(handles, member):
    _, _, _, label = handles
    with pytest.raises(IndexError):
        LABEL_LOOKUPS[member](label)


BOUNDS_ERROR = "at least one has no collision bounds"


# A new scene takes the old boxes with it; after quit they stay in the world
# that the held scene keeps, where the checks miss the positions instead.
@pytest.mark.parametrize("how, collides_error, colliding_error", [
    ("new-scene", RuntimeError, None),
    ("quit", IndexError, IndexError),
])
def test_cleared_scene_collision_checks(app, how, collides_error, colliding_error):
    scene = app.make_new_scene()  # held: its handles see it cleared, not gone
    sprite, other, _ = populate(scene)
    end_scene(app, how)
    with pytest.raises(collides_error) as raised:
        sprite.collides_with(other)
    if collides_error is RuntimeError:
        assert BOUNDS_ERROR in str(raised.value)
    if colliding_error:
        with pytest.raises(colliding_error):
            sprite.is_colliding()
    else:
        assert not sprite.is_colliding()


def test_restarted_levels_collide_only_through_their_own_boxes(app):
    """A game restarting its level with make_new_scene, each time with fewer
    sprites and smaller boxes."""
    for level in range(4):
        scene = app.make_new_scene()
        half = 5 - level
        # The first two just apart; the rest far away.
        sprites = [scene.spawn_object(half, half, BASIC, *pos, False, 0)
                   for pos in [(0, 0), (2 * half + 1, 0)] + [(0, 50 * i) for i in range(2, 5 - level)]]
        for obj in sprites:
            obj.add_collision_box(0, 0, half, half)
            obj.enable_auto_collides()
        first, second = sprites[:2]
        # A stale, larger box of an earlier level would make these overlap; an
        # id of an earlier level with no sprite now would raise IndexError.
        assert not first.collides_with(second)
        assert not first.is_colliding()
        first.move(2, 0)
        assert xy(first.pos) == (1.0, 0.0)  # pushed back to touch
        hit = first.is_colliding()
        assert hit and (hit.A.width, hit.B.pos.x) == (half, 2 * half + 1)
        app.render()


@pytest.fixture(params=["new-scene", "quit"])
def orphans(request, app):
    """Handles whose scene is gone: neither the application nor the script
    holds it any more."""
    scene = app.make_new_scene()
    sprite, other, label = populate(scene)
    del scene
    end_scene(app, request.param)
    gc.collect()
    return sprite, other, label


def test_gone_scene_getters_read_zero(q, orphans):
    sprite, other, _ = orphans
    assert xy(sprite.pos) == (0.0, 0.0)
    assert xy(sprite.scale) == (0.0, 0.0)
    assert sprite.rot == 0.0
    assert sprite.collides_with(other) is False
    hit = sprite.is_colliding()
    assert not hit and hit.collision is False
    assert hit.direction == q.Direction.Top
    assert (xy(hit.A.pos), hit.A.width, hit.A.height) == ((0.0, 0.0), 0.0, 0.0)
    assert (xy(hit.B.pos), hit.B.width, hit.B.height) == ((0.0, 0.0), 0.0, 0.0)


@pytest.mark.parametrize("member", SPRITE_MEMBERS)
def test_gone_scene_sprite_members_do_nothing(orphans, member):
    sprite, _, _ = orphans
    SPRITE_MEMBERS[member](sprite)
    assert xy(sprite.pos) == (0.0, 0.0)


@pytest.mark.parametrize("member", LABEL_LOOKUPS)
def test_gone_scene_label_members_do_nothing(orphans, member):
    _, _, label = orphans
    assert LABEL_LOOKUPS[member](label) is None


def test_dropped_handles_stay_in_the_scene(app):
    scene = app.make_new_scene()
    scene.spawn_object(5, 5, BASIC, 0, 0, False, 0).add_collision_box(0, 0, 3, 3)
    gc.collect()
    # The sprite is still there: a new sprite overlapping it collides with it.
    probe = scene.spawn_object(5, 5, BASIC, 1, 0, False, 0)
    probe.add_collision_box(0, 0, 1, 1)
    hit = probe.is_colliding()
    assert hit and (hit.B.pos.x, hit.B.width) == (0.0, 3.0)
    app.render()
