"""Per-call cost of Object.move, move_to, set_color and pos, each against a
call of the same shape in the same module build that does next to nothing.

The module has no empty method, so the peers are calls that already exist:
    gone     the same member on an Object whose scene is gone: the binding's
             conversions, then the engine returns at once (a weak pointer
             that does not lock)
    clear    Application.set_clear_color: four floats stored, nothing else
    field    Vec2.x: a read-only property that returns one stored float
The difference between a live call and its "gone" peer is the engine's own
work; the "gone" call itself is what the binding costs.

Needs a display (DISPLAY, e.g. Xvfb). Run from the project root:
    PYTHONPATH=build/py312 python3.12 bench/bench_object_calls.py [--rounds N]
The module is quorbel_py312 or quorbel_py310 after the interpreter, or the
one named by QUORBEL_MODULE. Prints nanoseconds per call (median of the
rounds, the bare loop subtracted) and the ratio to each peer.
"""

import argparse
import gc
import importlib
import os
import statistics
import sys
import timeit

MODULE = os.environ.get("QUORBEL_MODULE") or "quorbel_py%d%d" % sys.version_info[:2]
q = importlib.import_module(MODULE)

BASIC = "@embed/Shaders/Basic"

# name -> statement; every statement runs with the same names bound.
CASES = {
    "loop": "pass",
    "move": "live.move(1.0, -1.0)",
    "move gone": "gone.move(1.0, -1.0)",
    "move_to": "live.move_to(1.0, 2.0)",
    "move_to gone": "gone.move_to(1.0, 2.0)",
    "set_color": "live.set_color(1.0, 0.5, 0.25, 1.0)",
    "set_color gone": "gone.set_color(1.0, 0.5, 0.25, 1.0)",
    "set_color clear": "app.set_clear_color(1.0, 0.5, 0.25, 1.0)",
    "pos": "live.pos",
    "pos gone": "gone.pos",
    "pos field": "vec.x",
}
# measured case -> its peers
REPORT = {
    "move": ["move gone"],
    "move_to": ["move_to gone"],
    "set_color": ["set_color gone", "set_color clear"],
    "pos": ["pos gone", "pos field"],
}


def make_objects():
    app = q.Application("object call bench", "@embed/Font/Default")
    if app.init(64, 64) != 0:
        sys.exit("could not open a window (is DISPLAY set?)")
    old_scene = app.make_new_scene()
    gone = old_scene.spawn_object(1, 1, BASIC, 0, 0, False, 0)
    scene = app.make_new_scene()
    del old_scene  # the application let it go at make_new_scene: now it is gone
    gc.collect()
    assert gone.rot == 0.0 and gone.pos.x == 0.0
    live = scene.spawn_object(1, 1, BASIC, 0, 0, False, 0)
    return {"app": app, "scene": scene, "live": live, "gone": gone, "vec": q.Vec2(1.0, 2.0)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--calls", type=int, default=200_000, help="calls per case and round")
    args = parser.parse_args()

    names = make_objects()
    timers = {case: timeit.Timer(statement, globals=names) for case, statement in CASES.items()}
    samples = {case: [] for case in CASES}
    for timer in timers.values():  # warm up
        timer.timeit(args.calls // 10)
    for round_index in range(args.rounds):
        # Interleaved, in a rotating order, so that drift hits every case alike.
        order = list(CASES)
        shift = round_index % len(order)
        for case in order[shift:] + order[:shift]:
            seconds = timers[case].timeit(args.calls)
            samples[case].append(seconds / args.calls * 1e9)

    median = {case: statistics.median(values) for case, values in samples.items()}
    loop = median["loop"]
    print(f"{MODULE}: median of {args.rounds} rounds of {args.calls} calls, "
          f"ns per call without the bare loop ({loop:.1f} ns)")
    for case, peers in REPORT.items():
        cost = median[case] - loop
        parts = [f"{case:<10} {cost:7.1f} ns"]
        for peer in peers:
            peer_cost = median[peer] - loop
            parts.append(f"{peer:<16} {peer_cost:7.1f} ns  ratio {cost / peer_cost:5.2f}")
        print("   ".join(parts))
    names["app"].quit()


if __name__ == "__main__":
    main()
