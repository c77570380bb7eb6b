"""No order of calls may crash the interpreter.

Each test case runs this file as a script in a subprocess: a seeded random
sequence of API calls on several applications, their scenes (current, cleared
and gone), sprites, labels and collision results, with good and bad
arguments. Exceptions are expected and caught; the process must finish
normally. A crash shows as a negative return code (the signal); the test then
prints the last calls, each as a line of Python. A sequence replays with
    QUORBEL_MODULE=quorbel_py312 PYTHONPATH=build/py312 \
        python3.12 tests/python/test_no_crash.py SEED CALLS
"""

import gc
import importlib
import math
import os
import random
import subprocess
import sys
from pathlib import Path

import pytest

SEQUENCES = 30
CALLS = 60
DONE = "sequence completed"
ROOT = Path(__file__).resolve().parents[2]

# ---------------------------------------------------------------------------
# The driver (runs in the child process)
# ---------------------------------------------------------------------------

# Each pool: (usual values, rare ones). Rare values and wrong types are mixed
# in now and then, so that most sequences still reach an open window with a
# populated scene.
SHADERS = (["@embed/Shaders/Basic", "@embed/Shaders/Texture"],
           ["@embed/Shaders/Text", "@embed/Shaders/basic", "no/such.shader", "", os.devnull,
            __file__])
TEXTURES = (["@embed/Textures/Default", "@embed/Textures/No"],
            ["", "no/such.png", os.devnull, __file__])
FONTS = (["@embed/Font/Default", "@embed/Fonts/Base", "res/fonts/Inter_Medium.ttf"],
         ["no/such.ttf", "", __file__])
FLOATS = ([0, 1, -1, 2.5, -7.25, 10, 60, 100],
          [1e-7, 1e30, -1e30, math.inf, -math.inf, math.nan])
SIZES = ([64, 160, 320], [0, -1, 1])
Z_INDICES = ([0, 1, -5, 3], [2 ** 31 - 1, -(2 ** 31), 2.5])
SLOTS = ([0, 1, 2], [31, 32, 1000, 2 ** 32 - 1, -1])
TEXTS = (["", "Score: 1", "Hello"], ["\u00e9\u6f22\u5b57", "tab\tnew\nline", "x" * 500])
BAD = [None, "x", b"x", [], (1, 2, 3), {}, object(), 10 ** 40, -(10 ** 40)]


class Driver:
    """Random calls on pools of live objects. Every call is printed as a line
    of Python before it runs, so the output of a crashed run is a script that
    replays it (with `import math, gc` and the module imported as q)."""

    KINDS = ("app", "scene", "obj", "text", "value")

    def __init__(self, q, rng):
        self.q, self.rng = q, rng
        self.pools = {kind: [] for kind in self.KINDS}  # kind -> [(name, object)]
        self.made = 0
        self.windowed = None  # the application whose init succeeded last

    # -- arguments -----------------------------------------------------------
    def pick(self, choices):
        """A value from (usual, rare) choices, or from a plain list; now and
        then a value of a wrong type."""
        dice = self.rng.random()
        if dice < 0.03:
            return self.rng.choice(BAD)
        if isinstance(choices, tuple):
            return self.rng.choice(choices[1] if dice < 0.15 else choices[0])
        return self.rng.choice(choices)

    def num(self):
        return self.pick(FLOATS)

    def key(self):
        return self.pick((list(self.q.Key.__members__.values()), [self.q.Direction.Left, 65]))

    def key_list(self):
        items = [self.key() for _ in range(self.rng.randrange(4))]
        keys_only = [k for k in items if isinstance(k, self.q.Key)]
        return self.rng.choice([items, tuple(items), Generated(keys_only), Generated(items),
                                "AB", self.key()])

    def trigger(self):
        return self.pick((list(self.q.InputTrigger.__members__.values()), [1]))

    def action_name(self):
        return self.pick((["jump", "fire"], ["never-made", b"jump", bytearray(b"fire"), "\udcff"]))

    def any_of(self, *kinds):
        """Mostly the application with the window, or the newest entry of the
        first kind (the current scene), else any."""
        if kinds[0] == "app" and self.windowed and self.rng.random() < 0.7:
            return self.windowed
        newest = self.pools[kinds[0]]
        if newest and self.rng.random() < 0.6:
            return newest[-1]
        entries = [entry for kind in kinds for entry in self.pools[kind]]
        return self.rng.choice(entries) if entries else ("None", None)

    def spell(self, value):
        """Python source that rebuilds value."""
        for pool in self.pools.values():
            for name, obj in pool:
                if obj is value:
                    return name
        if isinstance(value, Generated):
            return "(k for k in %s)" % self.spell(value.items)
        if isinstance(value, (self.q.Key, self.q.Direction, self.q.InputTrigger)):
            return "q.%s.%s" % (type(value).__name__, value.name)
        if isinstance(value, float) and not math.isfinite(value):
            return "math.nan" if math.isnan(value) else ("math.inf" if value > 0 else "-math.inf")
        if isinstance(value, (list, tuple)):
            inner = ", ".join(self.spell(v) for v in value)
            return "[%s]" % inner if isinstance(value, list) else "(%s%s)" % (
                inner, "," if len(value) == 1 else "")
        if isinstance(value, self.q.Vec2):
            return "q.Vec2(%r, %r)" % (value.x, value.y)
        if type(value) is object:
            return "object()"
        return repr(value)

    # -- calls -----------------------------------------------------------------
    def call(self, target, method, *args, keep=None):
        """Print and run target.method(*args); keep the result in a pool."""
        name, obj = target
        line = "%s.%s(%s)" % (name, method, ", ".join(self.spell(a) for a in args))
        if keep:
            self.made += 1
            new_name = "%s%d" % (keep, self.made)
            line = "%s = %s" % (new_name, line)
        print(line, flush=True)
        result = getattr(obj, method)(*(a.make() if isinstance(a, Generated) else a
                                         for a in args))
        if keep:
            self.pools[keep].append((new_name, result))
        return result

    def read(self, target, path):
        name, obj = target
        print("%s.%s" % (name, path), flush=True)
        for attribute in path.split("."):
            obj = getattr(obj, attribute)
        return obj

    def drop(self, kind):
        pool = self.pools[kind]
        if pool:
            entry = pool.pop(self.rng.randrange(len(pool)))
            if entry is self.windowed:
                self.windowed = None
            print("del %s; gc.collect()" % entry[0], flush=True)
            gc.collect()

    # -- operations ------------------------------------------------------------
    def op_new_app(self):
        args = [self.pick((["noise"], ["", "\u00fc"]))]
        if self.rng.random() < 0.6:
            args.append(self.pick(FONTS))
        self.call(("q", self.q), "Application", *args, keep="app")

    def op_init(self):
        app = self.any_of("app")
        if self.call(app, "init", self.pick(SIZES), self.pick(SIZES)) == 0:
            self.windowed = app

    def op_quit(self):
        app = self.any_of("app")
        if app is self.windowed:
            self.windowed = None
        self.call(app, "quit")

    def op_new_scene(self):
        self.call(self.any_of("app"), "make_new_scene", keep="scene")

    def op_render(self):
        app = self.any_of("app")
        for _ in range(self.rng.randrange(1, 4)):
            self.call(app, "render")

    def op_app_misc(self):
        app = self.any_of("app")
        method = self.rng.choice(["should_close", "get_now", "get_delta_time", "set_clear_color"])
        args = [self.num() for _ in range(4)] if method == "set_clear_color" else []
        self.call(app, method, *args)

    def op_spawn(self):
        scene = self.any_of("scene")
        for _ in range(self.rng.randrange(1, 4)):
            self.call(scene, "spawn_object", self.num(), self.num(), self.pick(SHADERS),
                      self.num(), self.num(), self.pick([True, False]),
                      self.pick(Z_INDICES), keep="obj")

    def op_spawn_text(self):
        self.call(self.any_of("scene"), "spawn_text_object", self.num(), self.num(),
                  self.pick(TEXTS), self.num(), keep="text")

    def op_object(self):
        obj = self.any_of("obj")
        method = self.rng.choice([
            "use_texture", "set_tint", "set_color", "add_collision_box", "collides_with",
            "is_colliding", "enable_auto_collides", "move", "move_to", "rotate",
            "set_rotation", "set_scale", "pos", "scale", "rot"])
        if method in ("pos", "scale"):
            self.read(obj, method + ".x")
        elif method == "rot":
            self.read(obj, method)
        elif method == "use_texture":
            self.call(obj, method, self.pick(TEXTURES), self.pick(SLOTS))
        elif method in ("set_tint", "set_color", "add_collision_box"):
            self.call(obj, method, *(self.num() for _ in range(4)))
        elif method == "collides_with":
            other = self.any_of("obj", "obj", "text")[1] if self.rng.random() < 0.8 else None
            self.call(obj, method, other)
        elif method == "is_colliding":
            self.call(obj, method, keep="value")
        elif method in ("move", "move_to"):
            self.call(obj, method, self.num(), self.num())
        elif method in ("rotate", "set_rotation"):
            self.call(obj, method, self.num())
        elif method == "set_scale":
            self.call(obj, method, self.rng.choice([
                self.num(), (self.num(), self.num()), [self.num(), self.num()], (1, 2, 3),
                self.q.Vec2(1, 2)]))
        else:
            self.call(obj, method)

    def op_text(self):
        label = self.any_of("text")
        method = self.rng.choice(["set_text", "set_scale", "set_color"])
        if method == "set_text":
            self.call(label, method, self.pick(TEXTS))
        elif method == "set_scale":
            self.call(label, method, self.num())
        else:
            self.call(label, method, *(self.num() for _ in range(4)))

    def op_value(self):
        value = self.any_of("value")
        path = self.rng.choice(["A.pos.x", "B.pos.y", "A.width", "direction", "collision",
                                "__bool__"])
        if path == "__bool__":
            self.call(value, path)
        else:
            self.read(value, path)

    def op_input(self):
        cls = self.rng.choice(["Application", "InputManager"])
        target = ("q." + cls, getattr(self.q, cls))
        method = self.rng.choice(["is_key_down", "was_key_pressed", "was_key_released",
                                  "create", "is_action_active"])
        if method == "create":
            create = "create_input_action" if cls == "Application" else "create_action"
            self.call(target, create, self.action_name(), self.key_list(), self.trigger())
        elif method == "is_action_active":
            self.call(target, method, self.action_name())
        else:
            self.call(target, method, self.key())

    OPS = [  # operation, weight, the pool it works on
        (op_new_app, 2, None), (op_init, 4, "app"), (op_quit, 1, "app"),
        (lambda self: self.drop("app"), 1, "app"), (op_new_scene, 4, "app"),
        (lambda self: self.drop("scene"), 1, "scene"), (op_render, 5, "app"),
        (op_app_misc, 2, "app"), (op_spawn, 6, "scene"), (op_spawn_text, 2, "scene"),
        (op_object, 12, "obj"), (op_text, 3, "text"), (op_value, 2, "value"),
        (op_input, 3, None), (lambda self: self.drop(self.rng.choice(["obj", "text", "value"])),
                              2, None),
    ]

    def choose(self):
        """A random operation; mostly one whose pool has something in it."""
        ops, weights, pools = zip(*self.OPS)
        while True:
            i = self.rng.choices(range(len(ops)), weights)[0]
            if pools[i] is None or self.pools[pools[i]] or self.rng.random() < 0.03:
                return ops[i]

    def run(self, calls):
        for _ in range(calls):
            try:
                self.choose()(self)
            except Exception as error:  # expected: bad arguments, wrong state
                print("#  %s: %s" % (type(error).__name__, str(error).splitlines()[0][:100]),
                      flush=True)
        # Let go of everything, in a random order of kinds.
        kinds = list(self.KINDS)
        self.rng.shuffle(kinds)
        for kind in kinds:
            while self.pools[kind]:
                self.drop(kind)


class Generated:
    """A key list handed over as a generator, made afresh at the call."""

    def __init__(self, items):
        self.items = items

    def make(self):
        return (k for k in self.items)


def main(seed, calls):
    q = importlib.import_module(os.environ["QUORBEL_MODULE"])
    Driver(q, random.Random(seed)).run(calls)
    print(DONE, flush=True)


# ---------------------------------------------------------------------------
# The tests (run the driver in subprocesses)
# ---------------------------------------------------------------------------

def run_driver(q, seed, env_changes=None):
    env = dict(os.environ, QUORBEL_MODULE=q.__name__,
               PYTHONPATH=os.pathsep.join([os.path.dirname(q.__file__),
                                           os.environ.get("PYTHONPATH", "")]))
    env.update(env_changes or {})
    # From the project root, where the default font path leads to the font.
    return subprocess.run([sys.executable, __file__, str(seed), str(CALLS)], env=env, cwd=ROOT,
                          capture_output=True, text=True, timeout=300)


def check(result, seed):
    calls = "\n".join(result.stdout.splitlines()[-30:])
    if result.returncode < 0:
        pytest.fail("seed %d: killed by signal %d; the last calls:\n%s\nstderr:\n%s"
                    % (seed, -result.returncode, calls, result.stderr[-2000:]), pytrace=False)
    if result.returncode != 0 or DONE not in result.stdout:
        pytest.fail("seed %d: exit code %d; the last calls:\n%s\nstderr:\n%s"
                    % (seed, result.returncode, calls, result.stderr[-2000:]), pytrace=False)


@pytest.mark.display
@pytest.mark.parametrize("seed", range(SEQUENCES))
def test_random_call_sequence_never_crashes(q, seed):
    check(run_driver(q, seed), seed)


@pytest.mark.parametrize("seed", range(1000, 1005))
def test_random_call_sequence_without_a_display_never_crashes(q, seed):
    # init fails (-1) here, so everything runs on applications without a window.
    check(run_driver(q, seed, {"DISPLAY": "", "WAYLAND_DISPLAY": ""}), seed)


if __name__ == "__main__":
    main(int(sys.argv[1]), int(sys.argv[2]))
