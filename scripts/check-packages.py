#!/usr/bin/env python3
"""Checks that scripts/setup.sh installs everything the builds and the tests use.

Lists every file the compilers and linkers read in the host, cartridge and sanitizer builds (the
compilers' dependency records, each program relinked with the linker tracing the files it opens,
the toolchains' own programs and the libraries they load) and every program the tests start
(the commands CTest runs, and the programs named in the tests' scripts and sources), finds the Debian
package of each, and fails naming a package that is neither on setup.sh's test list, nor pulled
in by one on it, nor part of Debian's base system. Files of no package are fine in the source
tree and the build directories, and reported elsewhere.

    scripts/check-packages.py [--play] [--without PKG]... [--verbose] [BUILD_DIR...]

BUILD_DIR defaults to build, build-cart and build-asan; --without takes a package off the list,
to show what would be missing without it. --play checks setup.sh's play list instead, against
what building the two programs scripts/play.sh builds reads (in build, by default).
"""
import argparse
import ast
import concurrent.futures
import glob
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
DEFAULT_BUILDS = ["build", "build-cart", "build-asan"]
# What scripts/play.sh builds, and where.
PLAY_BUILD = "build"
PLAY_TARGETS = ["host/desktop/plinthwaveorchid", "plinthwaveorchid-headless"]
# The programs a compiler driver starts and the files it reads besides the sources.
DRIVER_PROGRAMS = ["cc1", "cc1plus", "collect2", "as", "ld", "lto-wrapper"]
DRIVER_FILES = ["liblto_plugin.so"]
# Where a fresh Debian machine finds programs by name: what this machine adds elsewhere on its
# PATH (in /usr/local, a home directory) would not be there.
DEBIAN_PATH = "/usr/sbin:/usr/bin:/sbin:/bin:/usr/games"
LINK_RULE = re.compile(r"_(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)_LINKER_")
PROGRAM_NAME = re.compile(r"[A-Za-z][\w.+-]*")
# In a C++ test, a program is named as the first string of the list a vector of arguments starts
# with, or as the first word of a command line handed to std::system.
CXX_ARGUMENT_LIST = re.compile(
    r'std::vector<std::string>\s+\w+\s*=\s*\{\s*"([A-Za-z][\w.+-]*)"'
    r'|std::system\(\s*"([A-Za-z][\w.+-]*)')
# Shell words that come before the command they start: keywords, and programs that run the
# next word (with their options, and the duration timeout takes).
SHELL_KEYWORDS = {"!", "if", "then", "else", "elif", "fi", "do", "done", "while", "until", "esac",
                  "{", "}", "time", "function"}
# Each runner with its options that take a value.
SHELL_RUNNERS = {"exec": "", "command": "", "env": "uCS", "nice": "n", "timeout": "sk",
                 "xargs": "IndLPsaE", "flock": "wE"}
SHELL_OPERATORS = ("&&", "||", ";;", ";", "&", "|", "(", ")", "\n")
RUNNING_CALLS = {"run", "Popen", "call", "check_call", "check_output", "system", "getoutput"}


def run(argv, cwd=None, check=True):
    result = subprocess.run(argv, cwd=cwd, capture_output=True, text=True)
    if check and result.returncode != 0:
        sys.exit("check-packages: %s failed:\n%s" % (" ".join(argv), result.stderr))
    return result


# ---- what the builds read --------------------------------------------------------------------

def compiler_inputs(build, targets):
    """The files the compilers read, from ninja's record of each compile's dependencies: of
    every compile, or of those that go into `targets`."""
    objects = []
    if targets:
        inputs = run(["ninja", "-C", build, "-t", "inputs"] + targets).stdout.split()
        objects = [i for i in inputs if i.endswith((".o", ".obj"))]
    out = run(["ninja", "-C", build, "-t", "deps"] + objects).stdout
    return {os.path.join(build, line.strip()) for line in out.splitlines()
            if line.startswith("    ")}


def link_commands(build, targets):
    """The link command of each program and shared library (or of `targets`), as ninja runs it."""
    if not targets:
        listed = run(["ninja", "-C", build, "-t", "targets", "all"]).stdout.splitlines()
        # Only what the build has made: a program left out of the default build is not linked.
        targets = [t for t, _, rule in (line.rpartition(": ") for line in listed)
                   if LINK_RULE.search(rule) and os.path.exists(os.path.join(build, t))]
    commands = set()
    for target in targets:
        command = run(["ninja", "-C", build, "-t", "commands", "-s", target]).stdout.strip()
        # CMake wraps the link as ": && LINK && :", with any steps after it also joined by &&.
        commands.add(command.split(" && ")[1])
    return commands


def linker_inputs(build, command, scratch):
    """Relinks into a scratch file with the linker listing every file it opens."""
    argv = shlex.split(command)
    relink = []
    skip = False
    for arg in argv:
        if skip:
            skip = False
            relink.append(os.path.join(scratch, "out"))
        elif arg == "-o":
            skip = True
            relink.append(arg)
        elif not arg.startswith("-Wl,-Map="):
            relink.append(arg)
    result = run(relink + ["-Wl,--trace"], cwd=build)
    files = set()
    for line in (result.stdout + result.stderr).splitlines():
        # Members of archives are listed as "(archive)member".
        path = line[1:line.index(")")] if line.startswith("(") else line.strip()
        if os.path.isfile(os.path.join(build, path)):
            files.add(os.path.join(build, path))
    return files


def toolchain_files(build):
    """The compiler drivers and the tools the build runs (the entries of CMake's cache that
    its rules name), and the programs and files each driver uses."""
    with open(os.path.join(build, "build.ninja")) as f:
        rules = f.read()
    with open(os.path.join(build, "CMakeFiles", "rules.ninja")) as f:
        rules += f.read()
    # The cache and the compilers CMake found for each language, as NAME and absolute path.
    found = []
    with open(os.path.join(build, "CMakeCache.txt")) as cache:
        found += re.findall(r"^([\w-]+):(?:FILEPATH|STRING|INTERNAL)=(/.*)$", cache.read(), re.M)
    for description in glob.glob(os.path.join(build, "CMakeFiles", "*", "CMake*Compiler.cmake")):
        with open(description) as f:
            found += re.findall(r'^set\((\w+) "(/[^"]*)"\)$', f.read(), re.M)
    drivers = {path for name, path in found if re.fullmatch(r"CMAKE_\w+_COMPILER", name)}
    files = {path for name, path in found if path in rules and os.path.isfile(path)}
    for driver in drivers:
        files.add(driver)
        # A driver that does not answer these (a wrapper around another compiler) is skipped.
        for program in DRIVER_PROGRAMS:
            name = run([driver, "-print-prog-name=" + program], check=False).stdout.strip()
            path = name if os.path.isabs(name) else shutil.which(name, path=DEBIAN_PATH)
            if path and os.path.isfile(path):
                files.add(path)
        for name in DRIVER_FILES:
            path = run([driver, "-print-file-name=" + name], check=False).stdout.strip()
            if os.path.isabs(path) and os.path.isfile(path):
                files.add(path)
    return files


def loaded_libraries(programs):
    """The shared libraries the dynamic loader maps for each program."""
    files = set()
    for program in programs:
        result = run(["ldd", program], check=False)
        for line in result.stdout.splitlines():
            m = re.search(r"(/\S+) \(0x", line)
            if m:
                files.add(m.group(1))
    return files


# ---- what the tests start --------------------------------------------------------------------

def python_program_words(tree):
    """Where Python code names a program: the first element of the argument list given to a call
    that runs one (a list, a list joined to others with +, or a name bound to such a list), the
    first word of a command line given to one, a name given to shutil.which, any absolute path."""
    def text(node):
        return node.value if isinstance(node, ast.Constant) and isinstance(node.value, str) else None

    lists = {}  # name -> the list literals bound to it
    for node in ast.walk(tree):
        if isinstance(node, ast.Assign) and isinstance(node.value, (ast.List, ast.Tuple)):
            for target in node.targets:
                if isinstance(target, ast.Name):
                    lists.setdefault(target.id, []).append(node.value)

    def first_words(node):
        while isinstance(node, ast.BinOp) and isinstance(node.op, ast.Add):
            node = node.left
        if isinstance(node, ast.Name):
            return [w for bound in lists.get(node.id, []) for w in first_words(bound)]
        if isinstance(node, (ast.List, ast.Tuple)):
            if not node.elts:
                return []
            if isinstance(node.elts[0], ast.Name):
                return first_words(node.elts[0])
            return [text(node.elts[0])] if text(node.elts[0]) else []
        return text(node).split()[:1] if text(node) else []

    words = []
    for node in ast.walk(tree):
        if isinstance(node, ast.Call) and node.args:
            name = getattr(node.func, "attr", getattr(node.func, "id", ""))
            if name in RUNNING_CALLS:
                words += first_words(node.args[0])
            elif name == "which":
                words += [w for w in [text(node.args[0])] if w]
                if isinstance(node.args[0], ast.Name):  # which(t) for t in a list of names
                    for loop in ast.walk(tree):
                        if isinstance(loop, ast.comprehension) and \
                                getattr(loop.target, "id", None) == node.args[0].id and \
                                isinstance(loop.iter, ast.Name):
                            words += [text(e) for bound in lists.get(loop.iter.id, [])
                                      for e in bound.elts if text(e)]
        elif text(node) and text(node).startswith("/"):
            words.append(text(node))
    return words


def shell_tokens(code):
    """The words and operators of shell code, each word as its literal text (quotes removed)
    with whether any of it was quoted or expanded; the code of command substitutions ($(...) and
    `...`) comes back separately, and heredoc bodies are left out."""
    tokens, inner = [], []
    i, n = 0, len(code)
    word, quoted, in_word = "", False, False
    heredocs = []

    def closing(at, opening, close):
        """Where the parenthesis opened before `at` closes, minding quotes."""
        depth = 1
        while at < n:
            c = code[at]
            if c == "\\":
                at += 1
            elif c == "'":
                at = code.find("'", at + 1)
                if at < 0:
                    return n
            elif c == opening:
                depth += 1
            elif c == close:
                depth -= 1
                if depth == 0:
                    return at
            at += 1
        return n

    def end_word():
        nonlocal word, quoted, in_word
        if in_word:
            tokens.append((word, quoted))
        word, quoted, in_word = "", False, False

    while i < n:
        c = code[i]
        if c == "\\" and i + 1 < n:
            word += code[i + 1] if code[i + 1] != "\n" else ""
            in_word = in_word or code[i + 1] != "\n"
            i += 2
        elif c == "'":
            close = code.find("'", i + 1)
            close = n if close < 0 else close
            word += code[i + 1:close]
            quoted = in_word = True
            i = close + 1
        elif c == '"':
            i += 1
            quoted = in_word = True
            while i < n and code[i] != '"':
                if code[i] == "\\":
                    word += code[i + 1:i + 2]
                    i += 2
                elif code.startswith("$(", i) and not code.startswith("$((", i):
                    close = closing(i + 2, "(", ")")
                    inner.append(code[i + 2:close])
                    i = close + 1
                elif code[i] == "`":
                    close = code.find("`", i + 1)
                    close = n if close < 0 else close
                    inner.append(code[i + 1:close])
                    i = close + 1
                else:
                    word += code[i]
                    i += 1
            i += 1
        elif c == "(" and in_word and not quoted and re.fullmatch(r"[A-Za-z_]\w*\+?=", word):
            i = closing(i + 1, "(", ")") + 1  # an array's elements
            quoted = True
        elif code.startswith("((", i) and not in_word:
            i = closing(i + 2, "(", ")") + 2  # an arithmetic command
        elif code.startswith("$((", i):
            i = closing(i + 3, "(", ")") + 2  # arithmetic: no commands
            quoted = in_word = True
        elif code.startswith("$(", i):
            close = closing(i + 2, "(", ")")
            inner.append(code[i + 2:close])
            i = close + 1
            quoted = in_word = True
        elif c == "`":
            close = code.find("`", i + 1)
            close = n if close < 0 else close
            inner.append(code[i + 1:close])
            i = close + 1
            quoted = in_word = True
        elif code.startswith("${", i):
            i = closing(i + 2, "{", "}") + 1
            quoted = in_word = True
        elif c == "$":
            word += c
            quoted = in_word = True
            i += 1
        elif c == "#" and not in_word:
            while i < n and code[i] != "\n":
                i += 1
        elif c in " \t":
            end_word()
            i += 1
        elif c == "\n":
            end_word()
            tokens.append(("\n", None))
            i += 1
            for delimiter in heredocs:  # the bodies follow the line that starts them
                while i < n:
                    line_end = code.find("\n", i)
                    line_end = n if line_end < 0 else line_end
                    line = code[i:line_end]
                    i = line_end + 1
                    if line.strip() == delimiter:
                        break
            heredocs = []
        elif code.startswith("<<", i) and not code.startswith("<<<", i):
            end_word()
            m = re.match(r"<<-?\s*(['\"]?)([\w.-]+)\1", code[i:])
            if m:
                heredocs.append(m.group(2))
                i += m.end()
            else:
                i += 2
        elif c in "<>":
            if in_word and not quoted and word.isdigit():
                word, in_word = "", False  # the descriptor a redirection is for
            end_word()
            i += 1
            if i < n and code[i] in "&>":
                i += 1
            tokens.append(("<>", None))  # the next word is a file
        else:
            operator = next((o for o in SHELL_OPERATORS if code.startswith(o, i)), None)
            if operator:
                end_word()
                tokens.append((operator, None))
                i += len(operator)
            else:
                word += c
                in_word = True
                i += 1
    end_word()
    return tokens, inner


def shell_program_words(code):
    """The words of shell code that start a command: the first word of each simple command
    after its assignments and the keywords and runners before it, not case patterns, words in
    quotes or expansions; with those of command substitutions and of code handed to sh -c,
    trap and eval."""
    tokens, inner = shell_tokens(code)
    words = []
    start = True        # the next word starts a command
    runner = None       # the runner before it, whose options are being passed over
    value_next = False  # the next word is the value of the runner's option
    patterns = False    # within a case's patterns, before their ")"
    case_words = 0      # words of "case WORD in" still to come
    command = None      # the command of the words being read
    for k, (word, quoted) in enumerate(tokens):
        previous = tokens[k - 1][0] if k else None
        if quoted is None:  # an operator
            if patterns:
                patterns = word != ")"
            elif word == ";;":
                patterns = True
            elif word != "<>":
                start, runner, command = True, None, None
            continue
        if previous == "<>" or patterns:
            continue
        if case_words:
            case_words -= 1
            patterns = case_words == 0
            continue
        if (command in ("sh", "bash", "dash") and previous == "-c") or \
                (command in ("trap", "eval") and previous == command):
            words += shell_program_words(word)
        if not start:
            continue
        if runner:
            if value_next:
                value_next = False
                continue
            if word.startswith("-"):
                value_next = len(word) == 2 and word[1] in SHELL_RUNNERS[runner]
                continue
            if (runner == "timeout" and re.fullmatch(r"[\d.]+[smhd]?", word)) or \
                    (runner == "env" and "=" in word) or (runner == "flock" and word.isdigit()):
                continue
            runner = None
        if not quoted and word in ("case", "for", "select"):
            case_words = 2 if word == "case" else 0
            start = False  # the words of a for loop's list are not commands either
            continue
        if not quoted and (word in SHELL_KEYWORDS or re.match(r"[A-Za-z_]\w*(\[[^]]*\])?\+?=", word)):
            continue
        if not quoted and word in SHELL_RUNNERS:
            runner = word
            if word not in ("exec", "command"):  # builtins; the others are programs
                words.append(word)
            continue
        start = False
        command = word
        if not quoted:
            words.append(word)
    for code in inner:
        words += shell_program_words(code)
    return words


def shell_functions(paths):
    """The names of the functions the shell scripts define: called like programs, but ours."""
    names = set()
    for path in paths:
        if path.endswith(".sh"):
            with open(path, errors="replace") as f:
                names |= set(re.findall(r"^\s*(?:function\s+)?([\w.-]+)\s*\(\)", f.read(), re.M))
    return names


def script_words(path):
    """The words of a script that can name a program: its interpreter and the places where its
    code starts one (not its comments, messages, the programs of its awk or sed code)."""
    with open(path, errors="replace") as f:
        text = f.read()
    words = []
    lines = text.splitlines()
    if lines and lines[0].startswith("#!"):
        words += lines[0][2:].split()
        text = "\n".join(lines[1:])
    if path.endswith(".py"):
        words += python_program_words(ast.parse(text, path))
    elif path.endswith(".cpp"):
        words += [a or b for a, b in CXX_ARGUMENT_LIST.findall(text)]
    else:
        words += shell_program_words(text)
    return words


def program_of(word):
    """The program a word names on a fresh Debian machine; a program found only elsewhere on
    this machine's PATH is returned as it is here, to be reported as of no package."""
    if word.startswith("/"):
        return word if os.path.isfile(word) and os.access(word, os.X_OK) else None
    if not PROGRAM_NAME.fullmatch(word):
        return None
    return shutil.which(word, path=DEBIAN_PATH) or shutil.which(word)


def test_scripts():
    """The test command, the scripts of ours it runs, and every script of the tests."""
    test_command = os.path.join(SOURCE, "scripts", "test.sh")
    with open(test_command) as f:
        named = set(re.findall(r"\bscripts/[\w.-]+", f.read()))
    scripts = [test_command] + [os.path.join(SOURCE, n) for n in sorted(named)
                                if os.path.isfile(os.path.join(SOURCE, n))]
    for root, dirs, names in os.walk(os.path.join(SOURCE, "tests")):
        dirs[:] = [d for d in dirs if d != "node_modules"]  # installed by npm, not ours
        scripts += [os.path.join(root, n) for n in names if n.endswith((".sh", ".py", ".cpp"))]
    return scripts


def own_names(builds):
    """The names of the programs the builds make and of the package they are shipped in: a
    test that names one runs ours, whichever copy this machine would find on its PATH."""
    names = set()
    for build in builds:
        listed = run(["ninja", "-C", build, "-t", "targets", "all"]).stdout.splitlines()
        names |= {os.path.basename(t) for t, _, rule in (line.rpartition(": ") for line in listed)
                  if "_EXECUTABLE_LINKER_" in rule}
        config = os.path.join(build, "CPackConfig.cmake")
        if os.path.isfile(config):
            with open(config) as f:
                names |= set(re.findall(r'^set\(CPACK_PACKAGE_NAME "([^"]+)"\)', f.read(), re.M))
    return names


def test_programs(builds, ours):
    """Programs the tests start, each with where it is named: the words where their code starts
    a program, not the functions of their scripts nor the programs of this project."""
    programs = {}
    scripts = test_scripts()
    skipped = shell_functions(scripts) | ours
    for script in scripts:
        for word in script_words(script):
            path = None if os.path.basename(word) in skipped else program_of(word)
            if path:
                programs.setdefault(path, os.path.relpath(script, SOURCE))
    for build in builds:
        if not os.path.isfile(os.path.join(build, "CTestTestfile.cmake")):
            continue
        tests = json.loads(run(["ctest", "--show-only=json-v1", "--test-dir", build]).stdout)
        for test in tests.get("tests", []):
            command = test.get("command") or []
            if not command or not os.path.isfile(command[0]):
                continue
            # CTest gives a program named without a path as it found it on this machine's PATH.
            name = os.path.basename(command[0])
            program = program_of(name) if shutil.which(name) == command[0] else command[0]
            programs.setdefault(program, "the test " + test["name"])
    return programs


# ---- packages --------------------------------------------------------------------------------

def usr_unmerged(path):
    """The name dpkg may know a file by on a merged-/usr system: /usr/lib/x as /lib/x."""
    for top in ("/usr/lib", "/usr/bin", "/usr/sbin", "/usr/lib64", "/usr/libx32", "/usr/lib32"):
        if path.startswith(top + "/"):
            return path[4:]
    return None


def owners(paths):
    """Maps each path to the packages dpkg says own it, in one call per round."""
    found = {}

    def ask(names):
        if not names:
            return
        out = run(["dpkg-query", "-S"] + sorted(names), check=False).stdout
        for line in out.splitlines():
            if line.startswith("diversion "):
                continue
            packages, _, path = line.partition(": ")
            found.setdefault(path, set()).update(
                p.strip().split(":")[0] for p in packages.split(","))

    ask(set(paths))
    retry = {usr_unmerged(p): p for p in paths if p not in found and usr_unmerged(p)}
    ask(set(retry))
    for alias, path in retry.items():
        if alias in found:
            found[path] = found[alias]
    return found


def dependency_graph(packages):
    """Each package reached from `packages` with its dependencies: a list of or-groups, each a
    list of alternatives, each alternative the packages that satisfy it (a virtual package's
    providers, or the package itself)."""
    out = run(["apt-cache", "depends", "--recurse", "--no-recommends", "--no-suggests",
               "--no-conflicts", "--no-breaks", "--no-replaces", "--no-enhances"]
              + sorted(packages)).stdout
    graph = {}
    groups = None
    alternative = None
    continues_group = False
    for line in out.splitlines():
        if not line.startswith(" "):
            groups = graph.setdefault(line.strip("<>").split(":")[0], [])
            continues_group = False
            continue
        m = re.match(r" ([ |])(\w+): (<?)([^<>]+)>?$", line)
        if m:
            # A virtual package, in angle brackets, stands for the providers listed below it.
            alternative = [] if m.group(3) else [m.group(4).split(":")[0]]
            if continues_group:
                groups[-1].append(alternative)
            else:
                groups.append([alternative])
            continues_group = m.group(1) == "|"
        elif line.startswith("    ") and alternative is not None:
            alternative.append(line.strip().split(":")[0])
    return graph


def installed_packages():
    out = run(["dpkg-query", "-W", "-f=${Package} ${db:Status-Status}\n"]).stdout
    return {line.split()[0] for line in out.splitlines() if line.endswith(" installed")}


def pulled_in(packages):
    """The packages apt installs with `packages`: for an or-group, its first alternative, and
    those of the others installed already (which apt takes as they are)."""
    graph = dependency_graph(packages)
    installed = installed_packages()
    seen = set()
    todo = list(packages)
    while todo:
        p = todo.pop()
        if p in seen:
            continue
        seen.add(p)
        for group in graph.get(p, []):
            todo += next((alt for alt in group if alt), [])
            todo += [p for alt in group[1:] for p in alt if p in installed]
    return seen


def base_system():
    """Installed packages that are Essential or of required priority."""
    out = run(["dpkg-query", "-W", "-f=${Package} ${Essential} ${Priority}\n"]).stdout
    base = set()
    for line in out.splitlines():
        name, essential, priority = (line.split() + ["", ""])[:3]
        if essential == "yes" or priority == "required":
            base.add(name)
    return base


def reverse_dependers(package):
    out = run(["apt-cache", "rdepends", "--installed", package], check=False).stdout
    return sorted({line.strip().lstrip("|") for line in out.splitlines()[2:]} - {package})


# ---- the check -------------------------------------------------------------------------------

def listed_packages(which, without):
    out = run([os.path.join(SOURCE, "scripts", "setup.sh"), "--list", which]).stdout
    listed = set(out.split())
    unknown = set(without) - listed
    if unknown:
        sys.exit("check-packages: not on setup.sh's list: %s" % " ".join(sorted(unknown)))
    return listed - set(without)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("builds", nargs="*", metavar="BUILD_DIR")
    parser.add_argument("--without", action="append", default=[], metavar="PKG")
    parser.add_argument("--verbose", action="store_true", help="list every file and its package")
    parser.add_argument("--play", action="store_true",
                        help="check the play list against what building the programs to play reads")
    args = parser.parse_args()
    targets = PLAY_TARGETS if args.play else []
    default = [PLAY_BUILD] if args.play else DEFAULT_BUILDS
    builds = [os.path.realpath(os.path.join(SOURCE, b)) for b in args.builds or default]
    for build in builds:
        if not os.path.isfile(os.path.join(build, "build.ninja")):
            sys.exit("check-packages: %s is not a configured build directory" % build)

    # Each file with what reads it; realpath follows symbolic links and alternatives.
    reasons = {}

    def note(files, why):
        for f in files:
            reasons.setdefault(os.path.realpath(f), why)

    with tempfile.TemporaryDirectory() as scratch, \
            concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        jobs = []
        for build in builds:
            name = os.path.basename(build)
            note(compiler_inputs(build, targets), "compiling in " + name)
            note(toolchain_files(build), "run or read by the build in " + name)
            for i, command in enumerate(sorted(link_commands(build, targets))):
                place = os.path.join(scratch, "%s-%d" % (name, i))
                os.mkdir(place)
                jobs.append((name, pool.submit(linker_inputs, build, command, place)))
        for name, job in jobs:
            note(job.result(), "linking in " + name)
    ours = own_names(builds)
    if not args.play:
        for program, where in test_programs(builds, ours).items():
            note([program], "started by " + where)
    programs = [f for f in reasons if os.access(f, os.X_OK) and not f.endswith(".a")]
    note(loaded_libraries(programs), "loaded by a program of the build or tests")

    tree = [SOURCE] + builds
    outside = sorted(f for f in reasons
                     if not any(f == d or f.startswith(d + "/") for d in tree))
    owned = owners(outside)
    # The project's own package, installed, is no dependency of its builds and tests.
    outside = [f for f in outside if not owned.get(f, set()) & ours]
    which = "play" if args.play else "test"
    allowed = pulled_in(listed_packages(which, args.without) | base_system())

    missing = {}
    unowned = []
    for f in outside:
        packages = owned.get(f)
        if not packages:
            unowned.append(f)
        elif not packages & allowed:
            for p in packages:
                missing.setdefault(p, []).append(f)
        if args.verbose:
            print("%s\t%s\t%s" % (",".join(sorted(packages or ["-"])), f, reasons[f]))

    print("check-packages: %d files outside the tree, of %d packages"
          % (len(outside), len({p for ps in owned.values() for p in ps})))
    for f in unowned:
        print("check-packages: %s (%s) belongs to no package" % (f, reasons[f]))
    for package, files in sorted(missing.items()):
        print("check-packages: %s is needed but not installed by scripts/setup.sh %s"
              % (package, which))
        for f in files[:3]:
            print("    %s (%s)" % (f, reasons[f]))
        comes_with = reverse_dependers(package)
        if comes_with:
            print("    it comes with: %s" % " ".join(comes_with))
    return 1 if missing or unowned else 0


if __name__ == "__main__":
    sys.exit(main())
