#!/usr/bin/env python3
"""Checks every #include of the layers against the tables of docs/architecture.md.

The page is the one source of the rules: its layer table (Layer | Folders | Library | May
include), its backend table (Backend | Platform headers | Also includes) and its platform table
(Platform | Headers | Macros). Each fault is printed as

    file:line: <include> — <rule>

and the exit code is 1 when there is one, 2 when the page's tables cannot be read.

    python3 scripts/check-layers.py [--root DIR] [--page FILE]
"""

import argparse
import fnmatch
import os
import posixpath
import re
import sys

SOURCE_EXTENSIONS = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx")
BACKEND = "<backend>"


class PageError(Exception):
    """The page's tables cannot be read as rules."""


class Layer:
    def __init__(self, name, index, folders, backend_parents, may_include):
        self.name = name
        self.index = index
        self.folders = folders  # portable folders, "ui/"
        self.backend_parents = backend_parents  # folders whose subfolders are backends, "ui/"
        self.may_include = may_include  # the cell as written, for messages
        self.unchecked = False
        self.layers = set()  # names of the other layers it may include
        self.paths = []  # single headers or folders it may include

    def label(self):
        return "%s (%s)" % (self.name, " ".join(self.folders))


class Backend:
    def __init__(self, folder, layer, platforms, extra):
        self.folder = folder  # "web/gtk/"
        self.layer = layer
        self.platforms = platforms  # names of the platform table's rows
        self.extra = extra  # headers or folders of other backends it may include


class Rules:
    def __init__(self, layers, backends, platforms, shown):
        self.shown = shown  # platform names as the page writes them
        self.layers = layers
        self.backends = backends  # folder -> Backend
        self.platforms = platforms  # name -> (header patterns, macros)
        # Every folder the tables name, most specific first: (folder, layer, backend or None).
        places = [(f, layer, None) for layer in layers for f in layer.folders]
        places += [(b.folder, b.layer, b) for b in backends.values()]
        self.places = sorted(places, key=lambda p: -len(p[0]))
        self.top_folders = {p[0].split("/")[0] for p in places}

    def place(self, path):
        """(layer, backend) of a path relative to the root, or None outside every row."""
        for folder, layer, backend in self.places:
            if path.startswith(folder):
                return layer, backend
        return None

    def platform_of_header(self, header):
        for name, (patterns, _) in self.platforms.items():
            for pattern in patterns:
                if fnmatch.fnmatchcase(header.lower(), pattern.lower()):
                    return name
                if pattern.endswith("/") and header.lower().startswith(pattern.lower()):
                    return name
        return None

    def platform_macros(self):
        return {m: self.shown[name] for name, (_, macros) in self.platforms.items() for m in macros}


# --- reading the page -------------------------------------------------------------------------

def strip_remarks(cell):
    """Text in parentheses is a remark, not a rule."""
    previous = None
    while previous != cell:
        previous = cell
        cell = re.sub(r"\([^()]*\)", "", cell)
    return cell


def ticked(cell):
    return re.findall(r"`([^`]+)`", cell)


class Row(list):
    """A table row's cells, with its line on the page."""

    def __init__(self, line, cells):
        super().__init__(cells)
        self.line = line


def split_row(line):
    cells = line.strip().strip("|").split("|")
    return [c.strip() for c in cells]


def tables(page_text):
    """Every markdown table of the page: (header cells, [row cells])."""
    found = []
    lines = page_text.splitlines()
    i = 0
    while i < len(lines):
        if lines[i].lstrip().startswith("|") and i + 1 < len(lines) \
                and re.match(r"^\s*\|[\s:|-]+\|\s*$", lines[i + 1]):
            header = [c.lower() for c in split_row(lines[i])]
            rows = []
            i += 2
            while i < len(lines) and lines[i].lstrip().startswith("|"):
                rows.append(Row(i + 1, split_row(lines[i])))
                i += 1
            found.append((header, rows))
        else:
            i += 1
    return found


def find_table(all_tables, first_column, columns):
    """The rows of the table whose first column is `first_column`, each cell by its column's name
    (so a column may move or one be added)."""
    for header, rows in all_tables:
        if header and header[0] == first_column:
            missing = [c for c in columns if c not in header]
            if missing:
                raise PageError("the %r table has no %s column" % (first_column, ", ".join(repr(c) for c in missing)))
            found = []
            for row in rows:
                if len(row) < len(header):
                    raise PageError("line %d: a row of the %r table has too few cells" % (row.line, first_column))
                cells = Row(row.line, [row[header.index(c)] for c in (first_column,) + columns])
                found.append(cells)
            return found
    raise PageError("no table whose first column is %r" % first_column)


def folder_name(token):
    token = token.strip()
    if not token.endswith("/"):
        return None
    return token


def read_rules(page_text):
    all_tables = tables(page_text)
    layer_rows = find_table(all_tables, "layer", ("folders", "may include"))
    backend_rows = find_table(all_tables, "backend", ("platform headers", "also includes"))
    platform_rows = find_table(all_tables, "platform", ("headers", "macros"))

    platforms, shown = {}, {}
    for row in platform_rows:
        name = row[0].strip("` ")
        platforms[name.lower()] = (ticked(row[1]), ticked(row[2]))
        shown[name.lower()] = name

    layers = []
    by_name = {}
    for index, row in enumerate(layer_rows):
        name = row[0].strip("` ").lower()
        folders, parents = [], []
        for token in ticked(strip_remarks(row[1])):
            folder = folder_name(token)
            if folder is None:
                continue
            if folder.endswith(BACKEND + "/"):
                parents.append(folder[: -len(BACKEND) - 1])
            elif BACKEND in folder:
                raise PageError("%s: %s: %s goes last, as in `ui/<backend>/`" % (name, folder, BACKEND))
            else:
                folders.append(folder)
        if not folders:
            raise PageError("layer %r names no folder (backticked, ending in /)" % name)
        layer = Layer(name, index, folders, parents, row[2])
        layer.line = row.line
        layers.append(layer)
        by_name[name] = layer

    for layer in layers:
        cell = strip_remarks(layer.may_include)
        layer.paths = [t for t in ticked(cell)]
        words = re.sub(r"`[^`]*`", "", cell)
        for word in (w.strip().lower() for w in re.split(r",|\band\b", words)):
            word = re.sub(r"^the\s+", "", word)
            if not word or word in ("—", "-"):
                continue
            if word == "anything":
                layer.unchecked = True
            elif word == "everything":
                layer.layers |= {l.name for l in layers if not l.unchecked and l is not layer}
            elif word in ("every layer below", "everything below", "all layers below"):
                layer.layers |= {l.name for l in layers[: layer.index]}
            elif word.startswith("nothing"):
                pass
            elif word in by_name:
                layer.layers.add(word)
            else:
                raise PageError("layer %r: %r in May include is neither a layer nor a rule word" % (layer.name, word))
    # "everything" was expanded before later rows were known to be unchecked: drop those.
    unchecked = {l.name for l in layers if l.unchecked}
    for layer in layers:
        layer.layers -= unchecked

    backends = {}
    for row in backend_rows:
        folders = [folder_name(t) for t in ticked(strip_remarks(row[0]))]
        if len(folders) != 1 or folders[0] is None:
            raise PageError("a backend row names one folder, as `ui/gtk/`: %s" % row[0])
        folder = folders[0]
        parent = folder[: folder.rstrip("/").rfind("/") + 1]
        owners = [l for l in layers if parent in l.backend_parents]
        if not owners:
            raise PageError("backend %s: no layer row names `%s%s/`" % (folder, parent, BACKEND))
        names = [n.strip().lower() for n in strip_remarks(row[1]).replace("`", "").split(",")]
        names = [n for n in names if n and n not in ("none", "—", "-")]
        for n in names:
            if n not in platforms:
                raise PageError("backend %s: platform %r is not a row of the platform table" % (folder, n))
        extra = ticked(strip_remarks(row[2]))
        backends[folder] = Backend(folder, owners[0], names, extra)
        backends[folder].line = row.line
    return Rules(layers, backends, platforms, shown)


# --- reading the sources ----------------------------------------------------------------------

DIRECTIVE = re.compile(r"^\s*#\s*(\w+)(.*)$")
INCLUDE = re.compile(r"""^\s*([<"])([^>"]+)[>"]""")
CONDITIONALS = ("if", "ifdef", "ifndef", "elif", "elifdef", "elifndef")


def logical_lines(text):
    """(first line number, text) with backslash-newline joined, as the preprocessor reads them."""
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        first, line = i + 1, lines[i]
        while line.endswith("\\") and i + 1 < len(lines):
            i += 1
            line = line[:-1] + " " + lines[i]
        yield first, line
        i += 1


def directives(text):
    """(line number, directive name, rest of the line without comments) for each directive outside
    comments and raw strings."""
    found = []
    state = None  # None, "comment" or the closing text of a raw string
    for number, line in logical_lines(text):
        code = []
        i = 0
        at_start = state is None
        while i < len(line):
            if state == "comment":
                end = line.find("*/", i)
                if end < 0:
                    i = len(line)
                else:
                    state, i = None, end + 2
                continue
            if state is not None:
                end = line.find(state, i)
                if end < 0:
                    i = len(line)
                else:
                    i, state = end + len(state), None
                continue
            c = line[i]
            if line.startswith("//", i):
                break
            if line.startswith("/*", i):
                state, i = "comment", i + 2
                continue
            raw = re.match(r'R"([^ ()\\]{0,16})\(', line[i:])
            if raw and re.search(r"(^|[^\w])(u8|u|U|L)?$", line[:i]):
                state, i = ")" + raw.group(1) + '"', i + raw.end()
                continue
            if c == '"' or (c == "'" and not (i > 0 and line[i - 1].isalnum())):
                j = i + 1
                while j < len(line) and line[j] != c:
                    j += 2 if line[j] == "\\" else 1
                code.append(line[i:j + 1])
                i = j + 1
                continue
            code.append(c)
            i += 1
        if at_start:
            match = DIRECTIVE.match("".join(code))
            if match:
                found.append((number, match.group(1), match.group(2)))
    return found


def sources(root, folder):
    top = os.path.join(root, folder)
    for base, dirs, files in os.walk(top):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_EXTENSIONS):
                yield posixpath.relpath(os.path.join(base, name), root).replace(os.sep, "/")


# --- the check --------------------------------------------------------------------------------

def allowed_path(paths, target):
    return any(target == p or (p.endswith("/") and target.startswith(p)) for p in paths)


def check(root, rules, page):
    faults = []
    macros = rules.platform_macros()

    def fault(path, line, what, rule):
        faults.append("%s:%d: %s — %s" % (path, line, what, rule))

    # The page stays true: what its rows name exists.
    named = [(l.line, l.folders + l.paths) for l in rules.layers]
    named += [(b.line, [b.folder] + b.extra) for b in rules.backends.values()]
    for line, paths in named:
        for name in paths:
            if not os.path.exists(os.path.join(root, name)):
                fault(page, line, name, "the table names a %s that does not exist" % ("folder" if name.endswith("/") else "file"))

    # A folder of the build the table does not name holds code no rule covers.
    for entry in sorted(os.listdir(root)):
        if os.path.isfile(os.path.join(root, entry, "CMakeLists.txt")) and entry not in rules.top_folders:
            fault(entry + "/CMakeLists.txt", 1, entry + "/", "a folder of the build that the layer table does not name")

    for layer in rules.layers:
        if layer.unchecked:
            continue
        seen = set()
        roots = layer.folders + [b.folder for b in rules.backends.values() if b.layer is layer]
        for folder in roots:
            for path in sources(root, folder):
                if path in seen:
                    continue
                seen.add(path)
                place = rules.place(path)
                if place is None or place[0] is not layer:
                    continue  # a deeper folder of another row: checked with that row
                backend = place[1]
                for parent in layer.backend_parents:
                    if backend is None and path.startswith(parent) and path.count("/") > parent.count("/"):
                        sub = path[: path.index("/", len(parent)) + 1]
                        if sub not in rules.backends:
                            fault(path, 1, sub, "a backend folder the backend table does not name")
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                check_file(rules, macros, path, text, layer, backend, root, fault)
    return faults


def check_file(rules, macros, path, text, layer, backend, root, fault):
    shared = backend is None
    for line, name, rest in directives(text):
        if name in CONDITIONALS:
            if shared:
                used = [m for m in re.findall(r"[A-Za-z_]\w*", rest) if m in macros]
                for m in used:
                    fault(path, line, "#%s%s" % (name, rest.rstrip()),
                          "shared code tests the platform (%s, %s); platform code goes into a backend folder" % (m, macros[m]))
            continue
        if name != "include":
            continue
        match = INCLUDE.match(rest)
        if not match:
            continue
        quote, header = match.groups()
        written = '"%s"' % header if quote == '"' else "<%s>" % header
        ours = None
        if quote == '"':
            beside = posixpath.normpath(posixpath.join(posixpath.dirname(path), header))
            if os.path.isfile(os.path.join(root, beside)):
                ours = beside
            elif header.split("/")[0] in rules.top_folders or os.path.isdir(os.path.join(root, header.split("/")[0])):
                ours = posixpath.normpath(header)
        if ours is None:
            platform = rules.platform_of_header(header)
            if platform is None:
                continue
            if shared:
                fault(path, line, written, "platform header (%s) outside the backend folders" % rules.shown[platform])
            elif platform not in backend.platforms:
                fault(path, line, written, "backend %s includes the platform headers of %s only" % (
                    backend.folder, ", ".join(rules.shown[p] for p in backend.platforms) or "no platform"))
            continue
        check_our_include(rules, path, line, written, ours, layer, backend, fault)


def check_our_include(rules, path, line, written, target, layer, backend, fault):
    if allowed_path(layer.paths, target) or (backend and allowed_path(backend.extra, target)):
        return
    place = rules.place(target)
    if place is None:
        fault(path, line, written, "a file outside every folder of the layer table")
        return
    target_layer, target_backend = place
    if target_backend is not None:
        if target_backend is backend:
            return
        if backend is None:
            fault(path, line, written, "shared code includes the portable headers only, not backend %s" % target_backend.folder)
        else:
            fault(path, line, written, "backend %s includes of the other backends only: %s" % (
                backend.folder, ", ".join(backend.extra) or "nothing"))
        return
    if target_layer is layer or target_layer.name in layer.layers:
        return
    fault(path, line, written, "%s may include: %s" % (layer.label(), strip_remarks(layer.may_include).strip()))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(here), help="the source tree (default: this checkout)")
    parser.add_argument("--page", help="the page with the tables (default: ROOT/docs/architecture.md)")
    args = parser.parse_args(argv)
    page = args.page or os.path.join(args.root, "docs", "architecture.md")
    try:
        with open(page, encoding="utf-8") as f:
            rules = read_rules(f.read())
    except (OSError, PageError) as e:
        print("%s: %s" % (page, e), file=sys.stderr)
        return 2
    shown = os.path.relpath(page, args.root)
    faults = check(args.root, rules, page if shown.startswith("..") else shown)
    for line in faults:
        print(line)
    if faults:
        print("%d fault(s) against the layers of %s" % (len(faults), page), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
