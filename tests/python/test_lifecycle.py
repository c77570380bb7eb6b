"""Handles of a scene that was cleared (still held) or destroyed (let go), and
spawning into a cleared scene."""

import gc

import pytest

pytestmark = pytest.mark.display

BASIC = "@embed/Shaders/Basic"
SPAWN_REFUSED = "[Scene] Cannot spawn into a scene that its application has replaced or closed"
MISSING = "invalid unordered_map<K, T> key"


def xy(vec):
    return (vec.x, vec.y)


def populate(scene):
    """Two boxed sprites that overlap, and a label."""
    sprite = scene.spawn_object(5, 5, BASIC, 1, 2, False, 0)
    other = scene.spawn_object(5, 5, BASIC, 0, 0, False, 0)
    sprite.add_collision_box(0, 0, 1, 1)
    other.add_collision_box(0, 0, 1, 1)
    return sprite, other, scene.spawn_text_object(0, 0, "x", 1)


# The ways an application lets go of its scene, each of which clears it.
ENDINGS = ["new-scene", "quit", "app-end"]


class Owner:
    """An application of the test's own, so that the test can also end it by
    letting go of it."""

    def __init__(self, q):
        self.q = q
        self.app = None
        self.current = None
        self.open()

    def open(self):
        self.app = self.app or self.q.Application("quorbel test", "@embed/Font/Default")
        assert self.app.init(320, 240) == 0

    def new_scene(self):
        self.current = self.app.make_new_scene()
        return self.current

    def end(self, how):
        """Clears the current scene the way `how` names."""
        if how == "new-scene":
            self.new_scene()
            return
        self.current = None
        if how == "quit":
            self.app.quit()
        else:
            self.app = None
            gc.collect()

    def live_scene(self):
        """The current scene; after quit or the application's end, one in a
        new window."""
        if self.current is None:
            self.open()
            self.new_scene()
        return self.current


@pytest.fixture
def owner(q):
    application = Owner(q)
    yield application
    if application.app:
        application.app.quit()


@pytest.fixture(params=ENDINGS)
def handles(request, owner):
    """A sprite (boxed), a second sprite and a label, whose scene the
    application has since cleared while the test still holds it."""
    scene = owner.new_scene()
    sprite, other, label = populate(scene)
    owner.end(request.param)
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
# A live boxed sprite collides with itself; a cleared one is no longer there.
COLLISION_QUESTIONS = {
    "collides_with": lambda o: o.collides_with(o),
    "is_colliding": lambda o: o.is_colliding(),
}
SPRITE_MEMBERS = {**SPRITE_LOOKUPS, **COLLISION_WRITERS, **COLLISION_QUESTIONS}


@pytest.mark.parametrize("member", SPRITE_MEMBERS)
def test_cleared_scene_sprite_members_raise_index_error(handles, member):
    _, sprite, _, _ = handles
    with pytest.raises(IndexError, match=MISSING):
        SPRITE_MEMBERS[member](sprite)


@pytest.mark.parametrize("member", LABEL_LOOKUPS)
def test_cleared_scene_label_lookups_raise_index_error(handles, member):
    _, _, _, label = handles
    with pytest.raises(IndexError):
        LABEL_LOOKUPS[member](label)


# A cleared sprite and a live one of the next scene. The live sprites have the
# cleared ones' ids, places and boxes: an answer about the wrong sprite is True.
ACROSS_SCENES = {
    "asks-live": lambda old, live: old.collides_with(live),
    "asked-by-live": lambda old, live: live.collides_with(old),
}


@pytest.mark.parametrize("question", ACROSS_SCENES)
def test_cleared_sprite_against_the_next_scene_raises_index_error(owner, handles, question):
    _, _, other, _ = handles
    live, _, _ = populate(owner.live_scene())
    with pytest.raises(IndexError, match=MISSING):
        ACROSS_SCENES[question](other, live)


@pytest.mark.parametrize("how", ENDINGS)
def test_cleared_scene_refuses_sprites_but_records_labels(q, owner, how):
    scene = owner.new_scene()
    scene.spawn_object(5, 5, BASIC, 0, 0, False, 0)
    owner.end(how)
    with pytest.raises(RuntimeError) as raised:
        scene.spawn_object(40, 40, BASIC, 0, 0, False, 0)
    assert str(raised.value) == SPAWN_REFUSED
    # Still refused while the next scene is in use (after quit or the
    # application's end, in a new window).
    owner.live_scene().spawn_object(5, 5, BASIC, 0, 0, False, 0)
    with pytest.raises(RuntimeError) as raised:
        scene.spawn_object(40, 40, BASIC, 0, 0, True, 0)
    assert str(raised.value) == SPAWN_REFUSED
    assert isinstance(scene.spawn_text_object(0, 0, "label", 1), q.TextObject)
    owner.app.render()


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


@pytest.fixture(params=ENDINGS)
def orphans(request, owner):
    """Handles whose scene is gone: neither the application nor the script
    holds it any more."""
    scene = owner.new_scene()
    sprite, other, label = populate(scene)
    del scene
    owner.end(request.param)
    gc.collect()
    return sprite, other, label


def test_gone_scene_getters_read_zero(q, owner, orphans):
    sprite, other, _ = orphans
    assert xy(sprite.pos) == (0.0, 0.0)
    assert xy(sprite.scale) == (0.0, 0.0)
    assert sprite.rot == 0.0
    assert sprite.collides_with(other) is False
    live, _, _ = populate(owner.live_scene())
    for question in ACROSS_SCENES.values():
        assert question(other, live) is False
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
