#!/usr/bin/env python3
"""Writes res/Texts.h: the client's fixed texts as code page 936 byte strings.

Sources stay UTF-8 and readable here; the client works in code page 936 inside, so the
header carries the GBK bytes. Add a text to TEXTS and run: python3 res/texts.py
"""
import os

TEXTS = [
    ("kStartupFailedCaption", "启动失败"),
    ("kCreateMapFileFail", "CreateMapFile fail"),
    ("kNoPackageAppended", "没有附加配置文件,请打包配置文件"),
    ("kOpenZipFailed", "OpenZip失败"),
    ("kReadIniFailed", "读取ini文件失败"),
    ("kLoadIniFailed", "装载ini文件失败"),
    ("kReadImageFailed", "读取图片失败"),
    ("kNetworkInitFailed", "网络初始化失败"),
    # Status failures of the five platform queries, by query type 1 to 5.
    ("kQueryUserNameFailed", "访问用户名url失败"),
    ("kQueryGmChatUrlFailed", "获取GS聊天接口"),
    ("kQueryLogoutUrlFailed", "获取平台当前注销地址失败"),
    ("kQueryCurrentServerNameFailed", "访问当前服务器名失败"),
    ("kQueryAllServersFailed", "获取当前所有服务器失败"),
    # The client's own page in place of a page that could not be loaded.
    ("kPageLoadFailed", "页面加载失败,请检查网络后重试"),
    ("kPageLoadRetry", "重试"),
]


def literal(text):
    out, after_escape = '"', False
    for byte in text.encode("gbk"):
        ch = chr(byte)
        if byte > 127 or ch in '"\\':
            out += "\\x%02X" % byte
            after_escape = True
            continue
        if after_escape and ch in "0123456789abcdefABCDEF":
            out += '" "'  # a hex digit would extend the previous escape
        out += ch
        after_escape = False
    return out + '"'


def main():
    lines = [
        "// The client's fixed texts in code page 936, the encoding it works in inside.",
        "// Written by res/texts.py from the UTF-8 originals shown in the comments: edit there.",
        "#pragma once",
        "",
        "namespace res {",
        "",
    ]
    for name, text in TEXTS:
        lines.append(f"// {text}")
        lines.append(f"inline constexpr char {name}[] = {literal(text)};")
    lines += ["", "}  // namespace res", ""]
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Texts.h")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
