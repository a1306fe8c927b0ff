#!/usr/bin/env python3
"""Lists names that would meet in one unity batch (CMakeLists.txt, MIVODAW_UNITY).

A unity batch compiles several .cpp files of one target as one file, so every
file-local name (anonymous namespace, `static` at namespace scope, a macro, a
file-scope `using namespace`) becomes visible to the files after it in the
batch. Two same-named definitions stop the build, which is harmless; the
danger is a silent one: two file-local functions of one name but different
parameters become overloads, and a call in one file may bind to the other
file's function. This script reads every target's sources with Universal
Ctags and prints each file-local name defined in more than one file of the
same target, each macro a .cpp file defines, and each file-scope
`using namespace`. It exits with status 1 when it finds a clash.

    scripts/unity_clashes.py [--all]   (--all also lists macros and using lines)
"""
import collections
import json
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
APP = os.path.join(ROOT, "app")

# Files compiled on their own in every build (program entry points, or files
# with their own compile definitions, which CMake keeps out of unity batches).
OWN_FILES = {"src/startup/main.cpp", "src/kestrun/main.cpp", "src/base/AppRoot.cpp"}


# Names that are overloaded on purpose, each for its own type: GoogleTest
# finds a file's value printer by the type it prints.
OVERLOADED = {"PrintTo"}


def targets():
    """Target name -> its .cpp files (relative to app/), as CMakeLists.txt globs them."""
    found = {}
    core = []
    for base, _, files in os.walk(os.path.join(APP, "src")):
        for f in files:
            if f.endswith(".cpp"):
                rel = os.path.relpath(os.path.join(base, f), APP)
                if rel not in OWN_FILES:
                    core.append(rel)
    found["mivodaw_core"] = sorted(core)
    tests = os.path.join(APP, "tests")
    for d in sorted(os.listdir(tests)):
        if d == "fixtures" or not os.path.isdir(os.path.join(tests, d)):
            continue
        srcs = []
        for base, _, files in os.walk(os.path.join(tests, d)):
            srcs += [os.path.relpath(os.path.join(base, f), APP) for f in files if f.endswith(".cpp")]
        if srcs:
            found["test_" + d] = sorted(srcs)
    return found


def read_tags(files):
    cmd = ["ctags", "--language-force=C++", "--output-format=json", "--fields=+KsZf",
           "--fields-C++=+{properties}", "--kinds-C++=+pUNA", "-f", "-"] + files
    run = subprocess.run(cmd, cwd=APP, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("unity_clashes: ctags failed: " + run.stderr.strip())
    out = run.stdout
    return [json.loads(line) for line in out.splitlines() if line.startswith("{")]


def in_anonymous(scope):
    return bool(scope) and scope.split("::")[-1].startswith("__anon")


def file_local(tag, unscoped_enums):
    """The name a file-local definition adds to its namespace, or None."""
    kind, scope, skind = tag["kind"], tag.get("scope", ""), tag.get("scopeKind", "namespace")
    if kind in ("namespace", "using", "macro", "header", "member"):
        return None
    if kind == "enumerator":
        # Enumerators of a plain enum land in the enum's namespace.
        owner = scope
        return tag["name"] if owner in unscoped_enums else None
    if skind != "namespace" and scope:
        return None
    if in_anonymous(scope) or kind == "name":  # a using-declaration acts in its file only
        return tag["name"]
    if "static" in tag.get("properties", "") and kind in ("function", "variable", "prototype"):
        return tag["name"]
    return None


def header_functions():
    """Header (relative to app/) -> namespace -> the functions it declares directly in it."""
    headers = []
    for top in ("src", "tests", "pch"):
        for base, _, files in os.walk(os.path.join(APP, top)):
            headers += [os.path.relpath(os.path.join(base, f), APP) for f in files if f.endswith(".h")]
    found = collections.defaultdict(lambda: collections.defaultdict(set))
    for t in read_tags(sorted(headers)):
        if t["kind"] in ("function", "prototype") and t.get("scopeKind", "namespace") == "namespace":
            found[t["path"]][t.get("scope", "")].add(t["name"])
    return found


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def included_headers(files, known):
    """The project headers the files include, directly or through other headers.

    A quoted include is looked up beside the including file, then in the
    include folders the targets use (src, tests, pch)."""
    seen, todo = set(), list(files)
    while todo:
        path = todo.pop()
        try:
            with open(os.path.join(APP, path), encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            continue
        for name in INCLUDE.findall(text):
            for base in (os.path.dirname(path), "src", "tests", "pch"):
                rel = os.path.normpath(os.path.join(base, name))
                if rel in known:
                    if rel not in seen:
                        seen.add(rel)
                        todo.append(rel)
                    break
    return seen


def enclosing(scope):
    """The namespaces whose names code in `scope` sees, innermost first."""
    parts = [] if scope == "::" else [p for p in scope.split("::") if p != "(anon)"]
    return ["::".join(parts[:n]) or "::" for n in range(len(parts), -1, -1)]


def meets(a, b):
    """Whether two file-local definitions (kind, scope) can meet in one batch.

    They meet when one's namespace is the other's or encloses it: then a call
    in one file can find the other file's name (an overload, or a name the
    inner scope finds first). Names in sibling namespaces never meet."""
    if a[0].startswith("using ") and b[0].startswith("using "):
        return False  # using-declarations: names another file already declares
    if a == b and a[0].startswith("alias "):
        return False  # the same alias of the same type in the same namespace
    sa, sb = enclosing(a[1])[0], enclosing(b[1])[0]
    return sa in enclosing(b[1]) or sb in enclosing(a[1])


def main():
    show_all = "--all" in sys.argv
    if not shutil.which("ctags"):
        print("unity_clashes: needs Universal Ctags (Debian package universal-ctags)", file=sys.stderr)
        return 2
    clashes = 0
    in_headers = header_functions()
    for target, files in targets().items():
        tags = read_tags(files)
        # The namespace functions a batch of this target can see: those the
        # headers its files include declare, and those its files define.
        declared = collections.defaultdict(set)
        for header in included_headers(files, in_headers):
            for ns, functions in in_headers[header].items():
                declared[ns] |= functions
        defined = collections.defaultdict(lambda: collections.defaultdict(set))  # ns -> name -> files
        for t in tags:
            if (t["kind"] == "function" and t.get("scopeKind") == "namespace" and t.get("scope")
                    and not file_local(t, ())):
                declared[t["scope"]].add(t["name"])
                defined[t["scope"]][t["name"]].add(t["path"])

        def seen_alone(path, ns, name):
            """Whether the file sees ns::name compiled on its own."""
            if path in defined[ns][name]:
                return True
            return any(name in in_headers[h].get(ns, ()) for h in included_headers([path], in_headers))
        unscoped = set()
        for t in tags:
            if t["kind"] == "enum" and not re.search(r"\benum\s+(class|struct)\b", t.get("pattern", "")):
                scope = t.get("scope", "")
                if not scope or t.get("scopeKind") == "namespace":
                    if in_anonymous(scope) or "file" in t:
                        unscoped.add((scope + "::" if scope else "") + t["name"])
        names = collections.defaultdict(lambda: collections.defaultdict(set))
        macros = collections.defaultdict(set)
        usings = []
        for t in tags:
            path = t["path"]
            if t["kind"] == "macro" and path.endswith(".cpp"):
                macros[t["name"]].add(path)
            elif t["kind"] == "using" and not t.get("scope"):
                usings.append((path, t["name"]))
            name = file_local(t, unscoped)
            macro_call = t["kind"] in ("function", "prototype") and re.fullmatch(r"[A-Z][A-Z0-9_]*", name or "")
            if name and not macro_call and name not in OVERLOADED:
                scope = re.sub(r"__anon[0-9a-f]+", "(anon)", t.get("scope", ""))
                kind = t["kind"]
                if kind == "name":  # a using-declaration: which entity it names
                    kind = t.get("pattern", "").strip("/^$").strip()
                elif kind == "typedef":  # an alias may be declared again as the same type
                    kind = "alias " + t.get("pattern", "").strip("/^$").strip()
                names[name][path].add((kind, scope or "::"))
        for name in sorted(names):
            where = names[name]
            meeting = sorted(p for p in where if any(
                q != p and meets(a, b) for q in where for a in where[p] for b in where[q]))
            if meeting:
                clashes += 1
                print("%s: file-local name `%s` in %d files:" % (target, name, len(meeting)))
                for path in meeting:
                    print("    %s (%s)" % (path, ", ".join("%s in %s" % (k.split(" ")[0] if k.startswith("alias ") else k, sc)
                                                    for k, sc in sorted(where[path]))))
        # A file-scope `using namespace N` in one file opens N to the files
        # after it in the batch: a global file-local function of another file
        # then meets N's functions of the same name. A file that opens N
        # itself is no safer: its helper still reaches the files after it
        # that open N and call N's function, and its own `using` meets N's
        # functions that only the batch shows it (from another file or a
        # header it does not include).
        opened = collections.defaultdict(set)
        for path, ns in usings:
            opened[ns].add(path)
        for name in sorted(names):
            for path in sorted(names[name]):
                if not any(enclosing(sc)[0] == "::" and not k.startswith("using ")
                           for k, sc in names[name][path]):
                    continue
                for ns in sorted(opened):
                    others = sorted(opened[ns] - {path})
                    if name not in declared.get(ns, ()):
                        continue
                    if not others and not seen_alone(path, ns, name):
                        others = [path]  # its own `using` meets a function only the batch shows it
                    if others:
                        clashes += 1
                        print("%s: file-local name `%s` in %s meets %s::%s, which `using namespace %s` in %s opens"
                              % (target, name, path, ns, name, ns, " ".join(others[:3])))
        for name in sorted(macros):
            if len(macros[name]) > 1:
                clashes += 1
                print("%s: macro `%s` defined in %d files: %s"
                      % (target, name, len(macros[name]), " ".join(sorted(macros[name]))))
            elif show_all:
                print("%s: macro `%s` in %s" % (target, name, next(iter(macros[name]))))
        if show_all:
            for path, name in usings:
                print("%s: file-scope `using namespace %s` in %s" % (target, name, path))
    print("unity_clashes: %d clash%s" % (clashes, "" if clashes == 1 else "es"))
    return 1 if clashes else 0


if __name__ == "__main__":
    sys.exit(main())
