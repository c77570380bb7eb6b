"""Quorbel Collector: a small example game for the quorbel engine.

Steer the blue square through the walled arena and pick up the spinning
coins. Walls block the player (auto-collision); touching a coin scores.

    Arrows / WASD   move
    R               start over
    Q               quit

Run it with `bash scripts/run_example.sh`, which builds the module first, or
by hand with the module on the import path, for example
    PYTHONPATH=build/py312 python3.12 examples/game.py

Options for unattended runs: --frames N stops after N frames, --screenshot
PATH saves the last frame as a PNG (X11 only). The module is quorbel_py312
or quorbel_py310 after the interpreter, or the one that the environment
variable QUORBEL_MODULE names.
"""

import argparse
import importlib
import os
import random
import sys
import time

MODULE = os.environ.get("QUORBEL_MODULE") or "quorbel_py%d%d" % sys.version_info[:2]
q = importlib.import_module(MODULE)

TITLE = "Quorbel Collector"
BASIC = "@embed/Shaders/Basic"
TEXTURED = "@embed/Shaders/Texture"
FONT = "@embed/Font/Default"

# World units: the view is 200 units tall, y up, origin in the centre; the
# 4:3 window makes it about 266 units wide.
ARENA_X, ARENA_Y = 125, 80
PLAYER_HALF = 6
PLAYER_START = (-100, -60)
# Whole units per frame keep every collision sum exact, so a player pushed
# back out of a coin ends exactly on its edge, which still counts as touching.
PLAYER_SPEED = 2
COIN_HALF = 5
# The first coin lies straight to the right of the start.
FIRST_COINS = [(-40, -60), (40, 50), (100, -5)]
TARGET_SCORE = 10
FRAME_SECONDS = 1 / 60

# Centre x, centre y, half width, half height.
WALLS = [
    (0, ARENA_Y + 3, ARENA_X + 6, 3),
    (0, -ARENA_Y - 3, ARENA_X + 6, 3),
    (-ARENA_X - 3, 0, 3, ARENA_Y),
    (ARENA_X + 3, 0, 3, ARENA_Y),
    (-45, 20, 5, 45),
    (35, -25, 45, 5),
    (70, 45, 5, 25),
]

PLAYER_COLOR = (0.2, 0.6, 1.0, 1.0)
BUMP_COLOR = (1.0, 0.55, 0.1, 1.0)
WALL_COLOR = (0.45, 0.45, 0.5, 1.0)
COIN_TINT = (1.0, 0.85, 0.1, 0.8)

ACTIONS = [
    ("left", [q.Key.Left, q.Key.A], q.InputTrigger.Hold),
    ("right", [q.Key.Right, q.Key.D], q.InputTrigger.Hold),
    ("up", [q.Key.Up, q.Key.W], q.InputTrigger.Hold),
    ("down", [q.Key.Down, q.Key.S], q.InputTrigger.Hold),
    ("restart", [q.Key.R], q.InputTrigger.Press),
    ("quit", [q.Key.Q], q.InputTrigger.Press),
]


def free_spots():
    """Coin positions on a grid that keep clear of every wall."""
    margin = COIN_HALF + 2 * PLAYER_HALF + 1
    return [(x, y)
            for x in range(-ARENA_X + 10, ARENA_X - 9, 10)
            for y in range(-ARENA_Y + 10, ARENA_Y - 9, 10)
            if not any(abs(x - wx) < hw + margin and abs(y - wy) < hh + margin
                       for wx, wy, hw, hh in WALLS)]


class Game:
    def __init__(self, app):
        self.app = app
        self.rng = random.Random(7)
        self.spots = free_spots()
        scene = app.make_new_scene()
        for x, y, hw, hh in WALLS:
            wall = scene.spawn_object(hw, hh, BASIC, x, y, False, 0)
            wall.set_color(*WALL_COLOR)
            wall.add_collision_box(0, 0, hw, hh)
        self.coins = []
        for x, y in FIRST_COINS:
            coin = scene.spawn_object(COIN_HALF, COIN_HALF, TEXTURED, x, y, True, 1)
            coin.set_tint(*COIN_TINT)
            coin.add_collision_box(0, 0, COIN_HALF, COIN_HALF)
            self.coins.append(coin)
        self.player = scene.spawn_object(PLAYER_HALF, PLAYER_HALF, BASIC, *PLAYER_START, False, 2)
        self.player.set_color(*PLAYER_COLOR)
        self.player.add_collision_box(0, 0, PLAYER_HALF, PLAYER_HALF)
        self.player.enable_auto_collides()
        self.score_label = scene.spawn_text_object(-ARENA_X, ARENA_Y + 8, "", 10)
        self.score_label.set_color(1, 1, 1, 1)
        help_label = scene.spawn_text_object(
            -ARENA_X, -ARENA_Y - 16, "Arrows/WASD move   R restart   Q quit", 7)
        help_label.set_color(0.7, 0.7, 0.75, 1)
        self.scene = scene
        self.score = 0
        self.show_score()

    def restart(self):
        # Teleport rather than build a new scene: collision boxes belong to
        # object ids and would carry over to the new scene's objects.
        for coin, spot in zip(self.coins, FIRST_COINS):
            coin.move_to(*spot)
        self.player.move_to(*PLAYER_START)
        self.score = 0
        self.show_score()

    def show_score(self):
        text = "Score: %d" % self.score
        if self.score >= TARGET_SCORE:
            text += "   You win! R to play again"
        self.score_label.set_text(text)

    def step(self):
        """One frame of game logic; False once the player wants to quit."""
        active = self.app.is_action_active
        if active("quit"):
            return False
        if active("restart"):
            self.restart()
        dx = (active("right") - active("left")) * PLAYER_SPEED
        dy = (active("up") - active("down")) * PLAYER_SPEED
        # One axis at a time, so the player slides along a wall instead of
        # sticking to it when moving diagonally.
        if dx:
            self.player.move(dx, 0)
        if dy:
            self.player.move(0, dy)
        hit = self.player.is_colliding()
        # Coins are the only boxes of their size; anything else is a wall.
        bumped = hit and hit.B.width != COIN_HALF
        self.player.set_color(*(BUMP_COLOR if bumped else PLAYER_COLOR))
        for coin in self.coins:
            coin.rotate(3)
            if self.player.collides_with(coin):
                self.collect(coin)
        return True

    def collect(self, coin):
        self.score += 1
        self.show_score()
        pos = self.player.pos
        far = [s for s in self.spots if abs(s[0] - pos.x) + abs(s[1] - pos.y) > 40]
        coin.move_to(*self.rng.choice(far))


def parse_args(argv):
    parser = argparse.ArgumentParser(description="Quorbel Collector, an example game.")
    parser.add_argument("--frames", type=int, default=0,
                        help="stop after this many frames (default: run until the window closes)")
    parser.add_argument("--screenshot", metavar="PATH",
                        help="save the last frame as a PNG (X11 only)")
    parser.add_argument("--width", type=int, default=800)
    parser.add_argument("--height", type=int, default=600)
    return parser.parse_args(argv)


def save_screenshot(path):
    # The engine cannot read its frame back, so take the window's pixels from
    # the X server with the test suite's capture helper.
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, os.path.join(here, os.pardir, "tests", "python"))
    import screen
    screen.grab(screen.find_window("^%s$" % TITLE)).save_png(path)


def main(argv=None):
    args = parse_args(argv)
    for name, keys, trigger in ACTIONS:
        q.Application.create_input_action(name, keys, trigger)
    app = q.Application(TITLE, FONT)
    if app.init(args.width, args.height) != 0:
        print("could not open a window (is a display available?)", file=sys.stderr)
        return 1
    app.set_clear_color(0.06, 0.07, 0.1, 1)
    game = Game(app)
    frames = 0
    while not app.should_close() and game.step():
        started = time.perf_counter()
        app.render()
        frames += 1
        if args.frames and frames >= args.frames:
            break
        # Vertical sync paces the loop on a real display; this caps it where
        # swaps do not wait (virtual displays).
        time.sleep(max(0.0, FRAME_SECONDS - (time.perf_counter() - started)))
    if args.screenshot:
        save_screenshot(args.screenshot)
    print("frames: %d  score: %d" % (frames, game.score))
    app.quit()
    return 0


if __name__ == "__main__":
    sys.exit(main())
