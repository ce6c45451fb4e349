#!/usr/bin/env python3
"""Draws the editor's logo artwork as SVG files of plain filled paths and
renders their PNG fallbacks.

The letters are outlines taken from the embedded Barlow fonts, so the SVG
files hold no text, fonts, CSS, masks, filters or external references and
parse with JUCE's own SVG reader. The PNG fallbacks get transparent margins
around the artwork.

Run once when the artwork changes (needs Debian's python3-fonttools and
librsvg2-bin); the build only embeds the committed files.

    python3 tools/artwork/make_logos.py
"""

import os
import re
import subprocess
import sys
import tempfile

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FONTS = os.path.join(ROOT, "resources", "fonts")
IMAGES = os.path.join(ROOT, "resources", "images")

CREAM = "#E8E0C8"
ORANGE = "#E84A00"
AMBER = "#F5C800"
EMBER = "#D43800"


def number(value):
    text = "%.2f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class Face:
    def __init__(self, file_name):
        self.font = TTFont(os.path.join(FONTS, file_name))
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.units = self.font["head"].unitsPerEm
        self.cap_height = self.font["OS/2"].sCapHeight

    def scale_for_cap(self, cap_pixels):
        return cap_pixels / self.cap_height

    def advance(self, text, scale, tracking):
        width = 0.0
        for i, ch in enumerate(text):
            width += self.font["hmtx"][self.cmap[ord(ch)]][0] * scale
            if i + 1 < len(text):
                width += tracking
        return width

    def outline(self, text, x, baseline, scale, tracking):
        """Path data of the text's outlines, baseline at y, left edge at x."""
        pen = SVGPathPen(self.glyphs, ntos=number)
        for ch in text:
            name = self.cmap[ord(ch)]
            moved = TransformPen(pen, (scale, 0, 0, -scale, x, baseline))
            self.glyphs[name].draw(moved)
            x += self.font["hmtx"][name][0] * scale + tracking
        return pen.getCommands()


def rounded_rect(x, y, w, h, r):
    return ("M%s %sH%sQ%s %s %s %sV%sQ%s %s %s %sH%sQ%s %s %s %sV%sQ%s %s %s %sZ" % tuple(
        number(v) for v in (
            x + r, y, x + w - r, x + w, y, x + w, y + r, y + h - r, x + w, y + h, x + w - r, y + h,
            x + r, x, y + h, x, y + h - r, y + r, x, y, x + r, y)))


def rect(x, y, w, h):
    return "M%s %sH%sV%sH%sZ" % tuple(number(v) for v in (x, y, x + w, y + h, x))


def svg_document(width, height, paths):
    body = "".join(
        '  <path fill="%s"%s d="%s"/>\n' % (fill, ' fill-rule="evenodd"' if evenodd else "", d)
        for fill, evenodd, d in paths)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n%s</svg>\n'
            % (number(width), number(height), number(width), number(height), body))


def decay_emblem(x, y, size):
    """A rounded square with the falling bars of a drum hit cut out of it."""
    d = rounded_rect(x, y, size, size, size * 0.18)
    bars = [0.62, 0.5, 0.38, 0.27, 0.18]
    bar_w = size * 0.09
    gap = size * 0.06
    left = x + (size - (len(bars) * bar_w + (len(bars) - 1) * gap)) / 2
    floor = y + size * 0.81
    for i, h in enumerate(bars):
        d += rect(left + i * (bar_w + gap), floor - h * size, bar_w, h * size)
    return d


def emblem_wordmark(height, cap, emblem, gap, word, tracking):
    """The emblem, then the word in condensed bold capitals beside it.
    Returns the paths, the x after the word and the baseline."""
    condensed = Face("BarlowCondensed-Bold.ttf")
    x = 2.0
    paths = [(ORANGE, True, decay_emblem(x, (height - emblem) / 2, emblem))]
    x += emblem + gap
    baseline = (height + cap) / 2
    s = condensed.scale_for_cap(cap)
    paths.append((CREAM, False, condensed.outline(word, x, baseline, s, tracking)))
    x += condensed.advance(word, s, tracking)
    return paths, x, baseline


def maker_logo():
    bold = Face("Barlow-Bold.ttf")
    height, cap = 60.0, 30.0
    paths, x, baseline = emblem_wordmark(height, cap, 48.0, 10, "DELVANNE", 1.5)
    x += 6
    s2 = bold.scale_for_cap(cap * 0.62)
    paths.append((ORANGE, False, bold.outline("DSP", x, baseline, s2, 1.0)))
    x += bold.advance("DSP", s2, 1.0)
    return svg_document(x + 2, height, paths)


def product_logo():
    condensed = Face("BarlowCondensed-Bold.ttf")
    height, cap = 80.0, 50.0
    x = 2.0
    baseline = 8 + cap
    s = condensed.scale_for_cap(cap)
    word = condensed.outline("BREVANTO", x, baseline, s, 2.0)
    word_w = condensed.advance("BREVANTO", s, 2.0)
    paths = [(CREAM, False, word)]
    paths.append((ORANGE, False, rect(x + 1, baseline + 8, word_w * 0.55, 4)))
    paths.append((AMBER, False, rect(x + 1 + word_w * 0.55 + 4, baseline + 8, word_w * 0.18, 4)))
    x += word_w + 10
    badge_cap = cap * 0.56
    s2 = condensed.scale_for_cap(badge_cap)
    badge_text_w = condensed.advance("X2", s2, 2.0)
    badge_w, badge_h = badge_text_w + 20, badge_cap + 20
    badge_y = baseline - badge_h + 4
    badge = rounded_rect(x, badge_y, badge_w, badge_h, 7)
    badge += condensed.outline("X2", x + 10, badge_y + 10 + badge_cap, s2, 2.0)
    paths.append((ORANGE, True, badge))
    x += badge_w
    return svg_document(x + 2, height, paths)


def mark_logo():
    height = 80.0
    paths, x, baseline = emblem_wordmark(height, 46.0, 64.0, 12, "BREVANTO", 2.0)
    paths.append((EMBER, False, rect(x + 6, baseline - 6, 6, 6)))
    return svg_document(x + 14, height, paths)


def render_png(svg_path, png_path, zoom, margin):
    """Renders the SVG at the zoom with a transparent margin on every side."""
    with open(svg_path) as f:
        head = f.read(400)
    w = float(re.search(r'width="([0-9.]+)"', head).group(1))
    h = float(re.search(r'height="([0-9.]+)"', head).group(1))
    page_w = int(round(w * zoom)) + 2 * margin
    page_h = int(round(h * zoom)) + 2 * margin
    subprocess.run(["rsvg-convert", "--zoom", str(zoom),
                    "--page-width", str(page_w), "--page-height", str(page_h),
                    "--left", str(margin), "--top", str(margin),
                    "--background-color", "none",
                    "-f", "png", "-o", png_path, svg_path], check=True)


def main():
    os.makedirs(IMAGES, exist_ok=True)
    artwork = [
        ("logodelvanne.svg", maker_logo(), "logodelvanne_header.png", 3, 24),
        ("brevanto_x2_merged.svg", product_logo(), "brevanto_x2_transparent.png", 2, 40),
        ("brevanto_mark_final_outlined (2).svg", mark_logo(), "brevanto_mark.png", 2, 32),
    ]
    for svg_name, svg, png_name, zoom, margin in artwork:
        svg_path = os.path.join(IMAGES, svg_name)
        with open(svg_path, "w") as f:
            f.write(svg)
        render_png(svg_path, os.path.join(IMAGES, png_name), zoom, margin)
        print("wrote", svg_name, "and", png_name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
