"""Whole-engine checks through a real window: what a frame shows, keyboard
events sent to the window, collision numbers, and the example game.

Pixels come from the X server (screen.py); keys are sent with xdotool."""

import itertools
import os
import struct
import subprocess
import sys
from pathlib import Path

import pytest

import screen

pytestmark = pytest.mark.display

ROOT = Path(__file__).resolve().parents[2]
BASIC = "@embed/Shaders/Basic"
TEXTURED = "@embed/Shaders/Texture"
FONT = "@embed/Font/Default"

# 2 pixels per world unit; the view spans x -150..150 and y -100..100.
WIDTH, HEIGHT = 600, 400
PX = HEIGHT / 200
BACKGROUND = (0, 0, 64)
RED, GREEN, BLUE, YELLOW = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)
MAGENTA, BLACK = (253, 0, 253), (0, 0, 0)
# Waiting for an event to come through is bounded in frames, not time.
MAX_FRAMES = 300

_titles = itertools.count()


def to_pixel(x, y):
    return int(WIDTH / 2 + x * PX), int(HEIGHT / 2 - y * PX)


def close(color, expected, tolerance=12):
    return all(abs(c - e) <= tolerance for c, e in zip(color, expected))


def color_at(frame, x, y):
    return frame.pixel(*to_pixel(x, y))


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=20)


class Window:
    """An initialised application with a scene, and its X window."""

    def __init__(self, q, width=WIDTH, height=HEIGHT):
        self.q = q
        self.size = (width, height)
        self.title = "quorbel-e2e-%d-%d" % (os.getpid(), next(_titles))
        self.app = q.Application(self.title, FONT)
        self.open()

    def open(self):
        """Opens the window (again, after quit) with a new scene."""
        assert self.app.init(*self.size) == 0
        self.app.set_clear_color(*(c / 255 for c in BACKGROUND), 1)
        self.scene = self.app.make_new_scene()
        self.id = screen.find_window("^%s$" % self.title)

    def frame(self):
        # The second frame makes sure the first one's swap has reached the
        # X server before the capture (the scene does not change).
        self.app.render()
        self.app.render()
        return screen.grab(self.id)

    def render_until(self, condition):
        for _ in range(MAX_FRAMES):
            self.app.render()
            if condition():
                return
        pytest.fail("no key event arrived within %d frames" % MAX_FRAMES)

    def focus(self):
        xdotool("windowfocus", "--sync", str(self.id))


@pytest.fixture
def window(q, request):
    """A window of WIDTH x HEIGHT, or of the size given by indirect parametrisation."""
    win = Window(q, *getattr(request, "param", (WIDTH, HEIGHT)))
    yield win
    win.app.quit()


def sprite(window, half, pos, color, z=0):
    obj = window.scene.spawn_object(half[0], half[1], BASIC, pos[0], pos[1], False, z)
    obj.set_color(*(c / 255 for c in color), 1)
    return obj


def assert_rect(frame, centre, half, color):
    """The rectangle shows color just inside its edges and not just outside."""
    (x, y), (hw, hh) = centre, half
    inside = [(x, y), (x - hw + 1, y - hh + 1), (x + hw - 1, y + hh - 1),
              (x - hw + 1, y + hh - 1), (x + hw - 1, y - hh + 1)]
    outside = [(x - hw - 1, y), (x + hw + 1, y), (x, y - hh - 1), (x, y + hh + 1)]
    for point in inside:
        assert close(color_at(frame, *point), color), ("inside", point, color_at(frame, *point))
    for point in outside:
        assert not close(color_at(frame, *point), color), ("outside", point)


# ---------------------------------------------------------------------------
# What a frame shows
# ---------------------------------------------------------------------------

SPRITES = [  # half size, world position, colour
    ((10, 10), (0, 0), RED),            # the origin is the window centre
    ((8, 12), (100, 50), GREEN),        # y grows upwards
    ((6, 6), (-140, -90), BLUE),        # bottom-left corner of the view
    ((4, 20), (145, -40), YELLOW),      # the view is 200 * aspect wide
]


def test_sprites_land_where_the_projection_says(window):
    for half, pos, color in SPRITES:
        sprite(window, half, pos, color)
    frame = window.frame()
    assert (frame.width, frame.height) == (WIDTH, HEIGHT)
    for half, pos, color in SPRITES:
        assert_rect(frame, pos, half, color)
    for corner in [(0, 0), (WIDTH - 1, 0), (0, HEIGHT - 1), (WIDTH - 1, HEIGHT - 1)]:
        assert close(frame.pixel(*corner), BACKGROUND)


def test_higher_z_index_is_drawn_on_top_whatever_the_spawn_order(window):
    sprite(window, (20, 20), (10, 0), RED, z=5)
    sprite(window, (20, 20), (-10, 0), GREEN, z=-3)
    sprite(window, (5, 5), (0, 0), BLUE, z=2)
    frame = window.frame()
    assert close(color_at(frame, 0, 15), RED)       # red over green
    assert close(color_at(frame, -25, 0), GREEN)    # green alone
    assert close(color_at(frame, 0, 0), RED)        # red over blue


# Calls on a rectangle of half size (20, 5) at the origin -> centre and half
# size of the area it then covers.
TRANSFORMS = [
    ([("set_rotation", 90)], (0, 0), (5, 20)),
    ([("rotate", 45), ("rotate", 45)], (0, 0), (5, 20)),
    ([("set_scale", (2, 1))], (0, 0), (40, 5)),
    ([("set_scale", 0.5)], (0, 0), (10, 2.5)),
    ([("move_to", 50, -30)], (50, -30), (20, 5)),
    ([("move", 10, 5), ("move", -40, 5)], (-30, 10), (20, 5)),
]


@pytest.mark.parametrize("calls, centre, half", TRANSFORMS)
def test_transform_changes_show_in_the_next_frame(window, calls, centre, half):
    rect = sprite(window, (20, 5), (0, 0), RED)
    window.frame()
    for name, *args in calls:
        getattr(rect, name)(*args)
    assert_rect(window.frame(), centre, half, RED)


TINTS = [  # set_tint arguments (None: the spawn colour) -> colour of the magenta squares
    (None, MAGENTA),
    ((0, 1, 0, 1), (0, 105, 0)),     # full strength: luminance times the tint
    ((0, 1, 0, 0), MAGENTA),         # strength 0 keeps the texture
]


@pytest.mark.parametrize("tint, magenta", TINTS)
def test_textured_sprite_shows_the_placeholder_upright(window, tint, magenta):
    obj = window.scene.spawn_object(40, 40, TEXTURED, 0, 0, True, 0)
    if tint:
        obj.set_tint(*tint)
    frame = window.frame()
    quarters = {(-20, 20): magenta, (20, 20): BLACK, (-20, -20): BLACK, (20, -20): magenta}
    for point, color in quarters.items():
        assert close(color_at(frame, *point), color), (point, color_at(frame, *point))
    assert close(color_at(frame, 0, 41), BACKGROUND)


def test_text_label_sits_on_its_baseline_above_the_sprites(window):
    # Size 24 at 96 dpi draws the 32-pixel glyphs one world unit per texel:
    # capitals about 23 units tall, each letter some 20 units wide.
    sprite(window, (40, 30), (-80, 20), RED, z=100)
    label = window.scene.spawn_text_object(-100, 20, "HH", 24)
    label.set_color(0, 1, 0, 1)
    frame = window.frame()

    def is_text(rgb):
        return rgb[1] > 128 and rgb[0] < 128

    left, top, right, bottom = frame.bbox(is_text)
    # Back to world units; bottom and right are exclusive pixel ends.
    x0, x1 = (left - WIDTH / 2) / PX, (right - WIDTH / 2) / PX
    y0, y1 = (HEIGHT / 2 - bottom) / PX, (HEIGHT / 2 - top) / PX
    assert abs(y0 - 20) <= 1, "capitals stand on the baseline"
    assert 20 <= y1 - y0 <= 26, "cap height"
    assert -100 <= x0 <= -95 and 40 <= x1 - x0 <= 50, (x0, x1)
    assert frame.count(is_text) > 400


def test_set_text_replaces_the_label(window):
    label = window.scene.spawn_text_object(-50, 0, "IIIIIIII", 24)
    label.set_color(1, 1, 1, 1)

    def white(rgb):
        return min(rgb) > 200

    long_text = window.frame().count(white)
    label.set_text("I")
    short_text = window.frame().count(white)
    label.set_text("")
    assert 0 < short_text * 4 < long_text
    assert window.frame().count(white) == 0


# 400 x 200 pixels: one world unit per pixel, so a sprite of half size 10 covers
# 400 pixels. A spawn into the replaced scene would take id 2, which names the
# live blue sprite in the world's managers.
@pytest.mark.parametrize("window", [(400, 200)], indirect=True)
@pytest.mark.parametrize("replaced_by", ["make_new_scene", "quit-init"])
def test_a_replaced_scene_cannot_spawn_into_the_live_one(window, replaced_by):
    old = window.scene
    sprite(window, (10, 10), (-100, 0), RED)
    if replaced_by == "quit-init":
        window.app.quit()
        window.open()
    else:
        window.scene = window.app.make_new_scene()
    first = sprite(window, (10, 10), (-100, 0), RED)
    second = sprite(window, (10, 10), (100, 0), BLUE)
    first.add_collision_box(0, 0, 10, 10)
    second.add_collision_box(0, 0, 10, 10)
    probe = window.scene.spawn_object(1, 1, BASIC, 110, 0, False, 0)  # transparent
    probe.add_collision_box(0, 0, 1, 1)

    def is_blue(rgb):
        return close(rgb, BLUE)

    def collision_answers():
        hit = second.is_colliding()
        return (second.collides_with(first), second.collides_with(probe), hit.collision,
                hit.B.pos.x, hit.B.width)

    assert window.frame().count(is_blue) == 400
    answers = collision_answers()
    assert answers == (False, True, True, 110.0, 1.0)

    with pytest.raises(RuntimeError) as raised:
        old.spawn_object(40, 40, BASIC, 0, 0, False, 0)
    assert str(raised.value) == (
        "[Scene] Cannot spawn into a scene that its application has replaced or closed")

    assert window.frame().count(is_blue) == 400
    assert collision_answers() == answers


# ---------------------------------------------------------------------------
# Keyboard events sent to the window
# ---------------------------------------------------------------------------

KEYS = [  # Key member name, X keysym
    ("A", "a"),
    ("Z", "z"),
    ("Num5", "5"),
    ("Space", "space"),
    ("Right", "Right"),
    ("Up", "Up"),
    ("LeftShift", "Shift_L"),
]


@pytest.fixture
def key_window(q, private_display, monkeypatch):
    """A focused window on the test process's own X server, where no other
    client can open a window that takes the focus (conftest.py)."""
    monkeypatch.setenv("DISPLAY", private_display)
    win = Window(q)
    win.focus()
    yield win
    win.app.quit()


@pytest.fixture
def keyboard(key_window):
    """Release every key the test pressed at the end."""
    held = set()

    def down(keysym):
        held.add(keysym)
        xdotool("keydown", keysym)

    def up(keysym):
        held.discard(keysym)
        xdotool("keyup", keysym)

    yield down, up
    for keysym in held:
        xdotool("keyup", keysym)
    for _ in range(3):
        key_window.app.render()


@pytest.mark.parametrize("name, keysym", KEYS)
def test_key_state_follows_events_across_render_calls(q, key_window, keyboard, name, keysym):
    down, up = keyboard
    key = getattr(q.Key, name)
    assert not q.Application.is_key_down(key)

    down(keysym)
    key_window.render_until(lambda: q.Application.is_key_down(key))
    assert q.Application.was_key_pressed(key) and q.InputManager.was_key_pressed(key)
    assert not q.Application.was_key_released(key)

    key_window.app.render()  # a frame without events: the press is over, the key stays down
    assert q.InputManager.is_key_down(key)
    assert not q.Application.was_key_pressed(key)

    up(keysym)
    key_window.render_until(lambda: not q.Application.is_key_down(key))
    assert q.Application.was_key_released(key) and q.InputManager.was_key_released(key)
    assert not q.Application.was_key_pressed(key)

    key_window.app.render()
    assert not q.Application.was_key_released(key)


def test_actions_follow_their_trigger_across_render_calls(q, key_window, keyboard):
    down, up = keyboard
    trig = q.InputTrigger
    q.Application.create_input_action("e2e-press", [q.Key.J], trig.Press)
    q.InputManager.create_action("e2e-hold", (q.Key.J,), trig.Hold)
    q.Application.create_input_action("e2e-release", {q.Key.J}, trig.Release)
    names = ["e2e-press", "e2e-hold", "e2e-release"]

    def states():
        return [q.Application.is_action_active(n) for n in names]

    def is_down():
        return q.InputManager.is_key_down(q.Key.J)

    assert states() == [False, False, False]
    down("j")
    key_window.render_until(is_down)
    assert states() == [True, True, False]
    key_window.app.render()
    assert states() == [False, True, False]
    up("j")
    key_window.render_until(lambda: not is_down())
    assert states() == [False, False, True]
    key_window.app.render()
    assert states() == [False, False, False]


def test_hold_action_with_two_keys_ends_at_the_first_release(q, key_window, keyboard):
    down, up = keyboard
    q.InputManager.create_action("e2e-either", [q.Key.K, q.Key.L], q.InputTrigger.Hold)

    def step(press, release, key_down):
        if press:
            down(press)
        if release:
            up(release)
        key_window.render_until(lambda: q.InputManager.is_key_down(key_down[0]) == key_down[1])
        return q.InputManager.is_action_active("e2e-either")

    assert step("k", None, (q.Key.K, True))
    assert step("l", None, (q.Key.L, True))
    # Releasing K ends the action although L is still held.
    assert not step(None, "k", (q.Key.K, False))
    assert q.InputManager.is_key_down(q.Key.L)


# ---------------------------------------------------------------------------
# Collision numbers
# ---------------------------------------------------------------------------

COLLISIONS = [
    # A start, B position, A's motion (method, args), auto-collide,
    # A's end position, A's hit direction, B's hit direction
    ((0, 0), (25, 0), ("move", 10, 0), True, (5, 0), "Left", "Right"),
    ((0, 0), (25, 0), ("move_to", 10, 0), True, (5, 0), "Left", "Right"),
    ((0, 0), (25, 0), ("move", 10, 0), False, (10, 0), "Left", "Right"),
    ((0, 12), (0, -5), None, True, (0, 12), "Bottom", "Top"),
    ((0, 40), (0, 0), ("move", 0, -25), True, (0, 20), "Bottom", "Top"),
]


@pytest.mark.parametrize("a_pos, b_pos, motion, auto, a_end, a_side, b_side", COLLISIONS)
def test_collision_numbers(q, window, a_pos, b_pos, motion, auto, a_end, a_side, b_side):
    a = window.scene.spawn_object(10, 10, BASIC, *a_pos, False, 0)
    b = window.scene.spawn_object(10, 10, BASIC, *b_pos, False, 0)
    a.add_collision_box(0, 0, 10, 10)
    b.add_collision_box(0, 0, 10, 10)
    if auto:
        a.enable_auto_collides()
    if motion:
        getattr(a, motion[0])(*motion[1:])
    assert (a.pos.x, a.pos.y) == a_end
    assert (b.pos.x, b.pos.y) == b_pos
    assert a.collides_with(b) and b.collides_with(a)

    hit = a.is_colliding()
    assert hit and hit.collision
    assert hit.direction == getattr(q.Direction, a_side)
    assert (hit.A.pos.x, hit.A.pos.y, hit.A.width, hit.A.height) == (*a_end, 10, 10)
    assert (hit.B.pos.x, hit.B.pos.y, hit.B.width, hit.B.height) == (*b_pos, 10, 10)
    assert b.is_colliding().direction == getattr(q.Direction, b_side)


def test_auto_collision_keeps_a_sprite_out_of_a_wall_frame_after_frame(q, window):
    wall = sprite(window, (5, 50), (30, 0), BLUE)
    wall.add_collision_box(0, 0, 5, 50)
    mover = sprite(window, (5, 5), (0, 0), RED)
    mover.add_collision_box(0, 0, 5, 5)
    mover.enable_auto_collides()
    for _ in range(20):
        mover.move(3, 0)
        window.app.render()
    assert (mover.pos.x, mover.pos.y) == (20, 0)
    assert mover.collides_with(wall)
    assert_rect(window.frame(), (20, 0), (5, 5), RED)


# ---------------------------------------------------------------------------
# The example game
# ---------------------------------------------------------------------------

def run_game(q, tmp_path, frames, keys=()):
    """Run examples/game.py for a number of frames with the given keys held,
    and return its output and the screenshot's path."""
    shot = tmp_path / "game.png"
    env = dict(os.environ, QUORBEL_MODULE=q.__name__,
               PYTHONPATH=os.pathsep.join([os.path.dirname(q.__file__),
                                           os.environ.get("PYTHONPATH", "")]))
    game = subprocess.Popen(
        [sys.executable, str(ROOT / "examples" / "game.py"), "--frames", str(frames),
         "--screenshot", str(shot)],
        cwd=ROOT, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        if keys:
            xdotool("windowfocus", "--sync", str(screen.find_window("^Quorbel Collector$")))
            for keysym in keys:
                xdotool("keydown", keysym)
        out, err = game.communicate(timeout=120)
    finally:
        for keysym in keys:
            xdotool("keyup", keysym)
        if game.poll() is None:
            game.kill()
            game.wait()
    assert game.returncode == 0, err
    return out, shot


def png_size(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR"
    return struct.unpack(">II", data[16:24])


def test_game_runs_headless_and_saves_a_screenshot(q, tmp_path):
    out, shot = run_game(q, tmp_path, frames=20)
    assert "frames: 20  score: 0" in out
    assert png_size(shot) == (800, 600)


def test_game_scores_when_the_player_walks_into_a_coin(q, tmp_path, private_display, monkeypatch):
    monkeypatch.setenv("DISPLAY", private_display)  # the game's window keeps the focus there
    # The first coin lies straight to the right of the start.
    out, _ = run_game(q, tmp_path, frames=300, keys=["Right"])
    score = int(out.split("score:")[1])
    assert score >= 1, out
