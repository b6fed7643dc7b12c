#!/usr/bin/env python3
"""Looks for include cycles between the components of src/.

A component is a file pair (name.h with name.cpp); it depends on every
component whose header one of its files includes. Components that depend on
each other in a circle form one strongly connected group. The server link
sits below everything that handles its traffic: any group that holds the link
(a server_link component, in whatever folder) is an error: the dispatcher,
the waiters, the commands and the windows may include the link's header, the
link may include none of theirs.

Usage: check_include_cycles.py SRC_DIR   (prints the groups; exit 1 on error)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def components(src):
    graph = {}
    for folder, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            comp = os.path.splitext(os.path.relpath(path, src))[0]
            with open(path, encoding="utf-8", errors="replace") as f:
                deps = {os.path.splitext(i)[0] for i in INCLUDE.findall(f.read())}
            graph.setdefault(comp, set()).update(d for d in deps if d != comp)
    for deps in graph.values():
        deps.intersection_update(graph.keys())
    return graph


def strongly_connected(graph):
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        work = [(v, iter(sorted(graph[v])))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is None:
                work.pop()
                if work:
                    parent = work[-1][0]
                    low[parent] = min(low[parent], low[node])
                if low[node] == index[node]:
                    group = []
                    while True:
                        w = stack.pop()
                        on_stack.discard(w)
                        group.append(w)
                        if w == node:
                            break
                    groups.append(sorted(group))
            elif child not in index:
                index[child] = low[child] = counter[0]
                counter[0] += 1
                stack.append(child)
                on_stack.add(child)
                work.append((child, iter(sorted(graph[child]))))
            elif child in on_stack:
                low[node] = min(low[node], index[child])

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return [g for g in groups if len(g) > 1]


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else "src"
    groups = strongly_connected(components(src))
    failed = False
    for group in groups:
        bad = any(os.path.basename(c) == "server_link" for c in group)
        failed = failed or bad
        print(("ERROR " if bad else "cycle ") + " ".join(group))
    if failed:
        print("The server link and the files above it include each other, directly or through others:"
              " they may include the link's header, the link may not include theirs.")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
