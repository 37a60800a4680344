#!/usr/bin/env python3
"""Writes, for every interface of web/webview2/WebView2Abi.h, a class that answers each of its
methods (its bases' included) with E_NOTIMPL, so that the test runtime implements only what the
engine calls: make_stubs.py WebView2Abi.h OUT.h"""
import re
import sys

source = open(sys.argv[1], encoding="utf-8").read()
structs = {}
order = []
for match in re.finditer(r"struct (\w+) : (\w+) \{(.*?)\n\};", source, re.S):
    name, base, body = match.groups()
    methods = re.findall(r"virtual HRESULT STDMETHODCALLTYPE (\w+)\((.*?)\) = 0;", body, re.S)
    structs[name] = (base, methods)
    order.append(name)


def chain(name):
    methods = []
    while name in structs:
        base, own = structs[name]
        methods = own + methods
        name = base
    return methods


out = ["// Made by tests/web/webview2/fake/make_stubs.py from web/webview2/WebView2Abi.h.", "#pragma once", '#pragma GCC diagnostic ignored "-Wunused-parameter"',
       '#include "web/webview2/WebView2Abi.h"', "namespace fake {", "using namespace web::webview2::abi;"]
for name in order:
    out.append("struct %sStubs : %s {" % (name, name))
    for method, params in chain(name):
        params = " ".join(params.split())
        out.append("  HRESULT STDMETHODCALLTYPE %s(%s) override { return E_NOTIMPL; }" %
                   (method, params))
    out.append("};")
out.append("}  // namespace fake")
open(sys.argv[2], "w", encoding="utf-8").write("\n".join(out) + "\n")
