#!/usr/bin/env python3
"""Fails when an #include crosses the tree's layers (docs/architecture.md, "The tree").

- src/, lib/ and platform/ include nothing from host/ or tools/;
- src/ and lib/ see no JNI: neither <jni.h> nor the bridge's app_jni.h;
- src/Lib3D knows the game only through Lib3D/Lib3DGame.h, never Game.h (its GameCameras
  folder is the race scene's camera, which the layout keeps beside the drawing layer);
- platform/ includes nothing above it;
- tools/ includes no engine header (its writers share no code with the readers).

Each quoted include is resolved as the compiler would: the including file's folder first,
then the include folders of its target. Usage: check-layers.py [source root]
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
ENGINE_DIRS = ["src", "jni", "lib/SoundLib/src", "platform/include"]
SEARCH = {
    "src": ENGINE_DIRS,
    "lib": ENGINE_DIRS,
    "jni": ENGINE_DIRS,
    "platform": ["platform/include"],
    "tools": ["tools", "tools/content"],
}
SOURCE_EXT = (".cpp", ".h", ".c", ".hpp")


def layer_of(rel):
    return rel.split("/", 1)[0]


def resolve(rel_file, name, search):
    here = os.path.dirname(rel_file)
    for base in [here] + search:
        cand = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(ROOT, cand)):
            return cand.replace(os.sep, "/")
    return None


def check(rel_file, lines):
    layer = layer_of(rel_file)
    errors = []
    for n, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        kind, name = m.groups()
        where = f"{rel_file}:{n}: #include {kind}{name}{'>' if kind == '<' else chr(34)}"
        base = os.path.basename(name)
        if layer in ("src", "lib") and base in ("jni.h", "app_jni.h"):
            errors.append(f"{where}: the engine sees no JNI (include app.h)")
        if rel_file.startswith("src/Lib3D/") and not rel_file.startswith("src/Lib3D/GameCameras/") and base == "Game.h":
            errors.append(f"{where}: the drawing layer knows the game through Lib3D/Lib3DGame.h only")
        target = resolve(rel_file, name, SEARCH[layer]) if kind == '"' or layer == "platform" else None
        if kind == "<" and target is None:
            continue
        if target is None:
            continue
        tl = layer_of(target)
        if layer in ("src", "lib", "jni", "platform") and tl in ("host", "tools", "tests"):
            errors.append(f"{where}: the engine includes nothing from {tl}/")
        if layer == "platform" and tl != "platform":
            errors.append(f"{where}: platform/ includes nothing above it")
        if layer == "tools" and tl in ("src", "jni", "lib"):
            errors.append(f"{where}: tools/ share no code with the engine's readers")
    return errors


def main():
    errors = []
    for layer in SEARCH:
        for dirpath, _, files in os.walk(os.path.join(ROOT, layer)):
            for f in files:
                if not f.endswith(SOURCE_EXT):
                    continue
                full = os.path.join(dirpath, f)
                rel = os.path.relpath(full, ROOT).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as fh:
                    errors += check(rel, fh.read().splitlines())
    for e in errors:
        print(e)
    if errors:
        print(f"layer check: {len(errors)} forbidden include(s)")
        return 1
    print("layer check: every include keeps to its layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
