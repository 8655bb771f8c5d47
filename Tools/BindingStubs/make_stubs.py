#!/usr/bin/env python3
"""Writes the binding's native-call stubs, one per exported `_Mln_` function of mln/binding.

Reads the export headers through the C++ preprocessor (their list exports are made by macros),
and writes, in Scripts/Binding:
  MlnSdkPInvokeEntries.h  the entry-point types the stubs take (the export headers' own typedefs),
  MlnSdkPInvokeStubs.inc  the stub declarations, inside the class MlnSdkPInvoke,
  MlnSdkPInvokeStubs.cpp  their definitions.
A stub takes texts as MlnSdkText (null stays null), gives texts back as std::string with the
export's buffer freed, a text result parameter through std::string&, and the export's 0/1
answers as bool; everything else passes unchanged.

  make_stubs.py [--cxx COMPILER] [--check]   (--check: fail when the files are not current)
  make_stubs.py --direct                     (lists the sources outside mln/binding that still
                                              name an export instead of its stub)
"""
import argparse
import glob
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "Scripts", "Binding")

# `unsigned int` results that are counts or values, not answers.
NOT_BOOL = re.compile(r"_(size|capacity)$|^_Mln_ItemsDict_getitem$|^_Mln_Payment_SubscriptionPeriod_NumberOfUnits_get$")


def preprocess(cxx):
    headers = sorted(glob.glob(os.path.join(ROOT, "mln", "binding", "*Wrappers.h")))
    headers.append(os.path.join(ROOT, "mln", "binding", "Containers.h"))
    source = "".join('#include "%s"\n' % os.path.relpath(h, ROOT) for h in headers)
    done = subprocess.run([cxx, "-std=c++20", "-E", "-P", "-I", ROOT, "-x", "c++", "-"], input=source,
                          capture_output=True, text=True, check=True)
    return re.sub(r"\s+", " ", done.stdout)


def split_params(params):
    parts, depth, current = [], 0, ""
    for ch in params:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(current.strip())
            current = ""
        else:
            current += ch
    if current.strip():
        parts.append(current.strip())
    return parts


def parse(text):
    exports, entries = {}, {}
    for statement in re.split(r"[;{}]", text):
        typedef = re.match(r'\s*(?:extern "C"\s*)?typedef (.*\(\s*\*\s*(Mln\w+)\s*\).*)$', statement)
        if typedef:
            entries[typedef.group(2)] = "typedef " + typedef.group(1).strip() + ";"
            continue
        match = re.search(r"\b(_Mln_\w+)\s*\(", statement)
        if not match:
            continue
        result = re.sub(r'^.*extern "C"\s*', "", statement[:match.start()]).strip()
        if any(word in result for word in ("typedef", "=", "return")):
            continue
        params = statement[match.end():].strip()
        assert params.endswith(")"), statement
        exports[match.group(1)] = (result, split_params(params[:-1]))
    return exports, entries


TYPE_WORDS = {"int", "long", "char", "short", "float", "double", "unsigned", "signed", "bool"}


def param(text, index):
    """(stub parameter, argument passed to the export, kind)"""
    pointer = re.match(r"(.*)\(\s*\*\s*(\w+)\s*\)(.*)", text)
    if pointer:
        return text, pointer.group(2), "plain"
    named = re.match(r"(.*?)\s*\b(\w+)$", text)
    if named and named.group(1).strip() and named.group(2) not in TYPE_WORDS:
        kind, name = named.group(1).strip(), named.group(2)
    else:
        kind, name = text.strip(), "arg%d" % index
    kind = kind.replace(" *", "*")
    if kind == "const char*":
        return "MlnSdkText " + name, name + ".data", "text"
    if kind == "char**":
        return "std::string& " + name, "&" + name + "Buffer", "out"
    return kind + " " + name, name, "plain"


def stub(name, result, params):
    converted = [param(p, i) for i, p in enumerate(params)]
    declared = ", ".join(c[0] for c in converted)
    passed = ", ".join(c[1] for c in converted)
    call = "%s(%s)" % (name, passed)
    is_bool = result == "unsigned int" and not NOT_BOOL.search(name)
    stub_result = "std::string" if result == "char*" else "bool" if is_bool else result
    outs = [c for c in converted if c[2] == "out"]
    body = []
    for c in outs:
        body.append("    char* %sBuffer = nullptr;" % c[0].split()[-1])
    if result == "void":
        body.append("    %s;" % call)
    elif result == "char*":
        body.append("    std::string stubResult = TakeText(%s);" % call)
    elif is_bool:
        body.append("    const bool stubResult = %s != 0;" % call)
    else:
        body.append("    %s const stubResult = %s;" % (result, call))
    for c in outs:
        variable = c[0].split()[-1]
        body.append("    %s = TakeText(%sBuffer);" % (variable, variable))
    if result != "void":
        body.append("    return stubResult;")
    stub_name = "Mln_" + name[len("_Mln_"):]
    declaration = "static %s %s(%s);" % (stub_result, stub_name, declared)
    definition = "%s MlnSdkPInvoke::%s(%s)\n{\n%s\n}\n" % (stub_result, stub_name, declared, "\n".join(body))
    return declaration, definition


HEADER = "// Written by Tools/BindingStubs/make_stubs.py from the exports of mln/binding; do not edit.\n"


def render(exports, entries):
    files = {}
    files["MlnSdkPInvokeEntries.h"] = (HEADER + "#pragma once\n\n// The entry points the native directors call, as their exports declare them.\nextern \"C\"\n{\n"
                                       + "".join("    %s\n" % entries[key] for key in sorted(entries)) + "}\n")
    declarations, definitions = [], []
    for name in sorted(exports):
        declaration, definition = stub(name, *exports[name])
        declarations.append("    " + declaration + "\n")
        definitions.append(definition)
    files["MlnSdkPInvokeStubs.inc"] = HEADER + "// %d stubs, one per export.\n" % len(exports) + "".join(declarations)
    includes = sorted(os.path.relpath(h, ROOT) for h in glob.glob(os.path.join(ROOT, "mln", "binding", "*Wrappers.h")))
    includes.append("mln/binding/Containers.h")
    files["MlnSdkPInvokeStubs.cpp"] = (HEADER + '#include "Scripts/Binding/MlnSdkPInvoke.h"\n\n'
                                       + "".join('#include "%s"\n' % i for i in includes)
                                       + "\nnamespace MlnBinding\n{\n" + "\n".join(definitions) + "}\n")
    return files


def list_direct_calls():
    generated = os.path.join(OUT, "MlnSdkPInvokeStubs.cpp")
    found = 0
    for folder, _, names in os.walk(os.path.join(ROOT, "Scripts")):
        for name in sorted(names):
            path = os.path.join(folder, name)
            if not name.endswith((".h", ".cpp")) or name.endswith("Tests.cpp") or path == generated:
                continue
            count = len(re.findall(r"(?<![\w:])_Mln_\w+", open(path, errors="replace").read()))
            if count:
                found += 1
                print("%s: %d" % (os.path.relpath(path, ROOT), count))
    return 1 if found else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cxx", default=os.environ.get("CXX", "g++"))
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--direct", action="store_true")
    arguments = parser.parse_args()
    if arguments.direct:
        return list_direct_calls()
    exports, entries = parse(preprocess(arguments.cxx))
    stale = []
    for name, text in render(exports, entries).items():
        path = os.path.join(OUT, name)
        current = open(path).read() if os.path.exists(path) else None
        if current == text:
            continue
        stale.append(name)
        if not arguments.check:
            with open(path + ".tmp", "w") as out:
                out.write(text)
            os.replace(path + ".tmp", path)
    if arguments.check and stale:
        print("not current (run Tools/BindingStubs/make_stubs.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    print("%d stubs, %d entry types" % (len(exports), len(entries)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
