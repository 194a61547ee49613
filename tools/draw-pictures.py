#!/usr/bin/python3
"""Draws the launcher's own pictures into resources/.

Every picture of the launcher windows is made here from shapes and noise with a fixed seed, so the
committed files can be remade byte for byte on the same Pillow version:

    tools/draw-pictures.py            # writes into the resources/ folder beside tools/

Needs Debian's python3-pil (scripts/setup installs it).
"""

import math
import random
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFilter, ImageFont

RESOURCES = Path(__file__).resolve().parent.parent / "resources"
GOLD = (166, 139, 19)
PALE_GOLD = (214, 192, 110)


def vertical_gradient(size, top, bottom):
    width, height = size
    image = Image.new("RGB", size)
    pixels = image.load()
    for y in range(height):
        t = y / max(1, height - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        for x in range(width):
            pixels[x, y] = colour
    return image


def ridge(rng, width, base, amplitude, roughness):
    """Heights of a mountain ridge, one per column: sine waves of rising frequency and falling size."""
    waves = []
    size, period = amplitude, width / 1.5
    while period > 3:
        waves.append((size, period, rng.uniform(0, 2 * math.pi)))
        size *= roughness
        period /= 2
    return [base + sum(s * math.sin(2 * math.pi * x / p + phase) for s, p, phase in waves) for x in range(width)]


def draw_landscape(path):
    """A dark landscape at dusk: sky, moon, stars, three ranges of mountains and a misty valley."""
    rng = random.Random(6101)
    width, height = 640, 480
    image = vertical_gradient((width, height), (10, 12, 24), (46, 30, 28))
    draw = ImageDraw.Draw(image)

    for _ in range(220):
        x, y = rng.randrange(width), rng.randrange(int(height * 0.55))
        level = rng.randint(90, 200)
        draw.point((x, y), fill=(level, level, min(255, level + 20)))

    # The window shows the picture squeezed to 360 x 480, so the moon is drawn that much wider.
    squeeze = 640 / 360
    glow = Image.new("L", (width, height), 0)
    ImageDraw.Draw(glow).ellipse((500 - 48 * squeeze, 48, 500 + 48 * squeeze, 144), fill=120)
    glow = glow.filter(ImageFilter.GaussianBlur(28))
    image.paste((120, 104, 80), (0, 0), glow)
    draw.ellipse((500 - 22 * squeeze, 74, 500 + 22 * squeeze, 118), fill=(214, 200, 160))

    ranges = [
        (250, 70, 0.58, (34, 30, 40)),
        (310, 60, 0.55, (24, 20, 26)),
        (380, 45, 0.52, (12, 10, 12)),
    ]
    for base, amplitude, roughness, colour in ranges:
        heights = ridge(rng, width, base, amplitude, roughness)
        outline = [(x, heights[x]) for x in range(width)] + [(width, height), (0, height)]
        draw.polygon(outline, fill=colour)
        if colour != ranges[-1][3]:
            mist = Image.new("L", (width, height), 0)
            mist_draw = ImageDraw.Draw(mist)
            for x in range(width):
                mist_draw.line((x, heights[x] + 8, x, heights[x] + 60), fill=40)
            mist = mist.filter(ImageFilter.GaussianBlur(12))
            image.paste((70, 60, 64), (0, 0), mist)

    grain = Image.effect_noise((width, height), 10).convert("RGB")
    image = Image.blend(image, grain, 0.04)
    image.save(path, "JPEG", quality=90)


def draw_logo(path):
    """The launcher's emblem: a gold ring around a winged dragon's head, on a transparent ground.

    The window lays its credit line over the lower fifth of the picture, so the emblem keeps above it.
    """
    width, height = 521, 481
    scale = 2
    big = Image.new("RGBA", (width * scale, height * scale), (0, 0, 0, 0))
    draw = ImageDraw.Draw(big)
    cx, cy = width * scale / 2, 185 * scale
    radius = 180 * scale

    draw.ellipse((cx - radius, cy - radius, cx + radius, cy + radius), fill=(40, 8, 6, 230))
    draw.ellipse((cx - radius, cy - radius, cx + radius, cy + radius), outline=GOLD + (255,), width=14 * scale)
    inner = radius - 26 * scale
    draw.ellipse((cx - inner, cy - inner, cx + inner, cy + inner), outline=PALE_GOLD + (200,), width=3 * scale)

    def mirrored(points):
        return points + [(2 * cx - x, y) for x, y in reversed(points)]

    def at(dx, dy):
        return (cx + dx * scale, cy + dy * scale)

    wing = [at(-20, -10), at(-70, -90), at(-150, -120), at(-120, -60), at(-160, -40), at(-110, -10),
            at(-140, 20), at(-80, 20)]
    draw.polygon(wing, fill=GOLD + (255,))
    draw.polygon([(2 * cx - x, y) for x, y in wing], fill=GOLD + (255,))

    head = mirrored([at(0, -120), at(-18, -110), at(-30, -80), at(-60, -100), at(-44, -60), at(-40, -10),
                     at(-28, 40), at(-12, 80), at(0, 96)])
    draw.polygon(head, fill=PALE_GOLD + (255,))
    for side in (-1, 1):
        eye = at(side * 16, -20)
        draw.ellipse((eye[0] - 7 * scale, eye[1] - 4 * scale, eye[0] + 7 * scale, eye[1] + 4 * scale),
                     fill=(120, 20, 10, 255))
    draw.line([at(0, 40), at(0, 90)], fill=(90, 60, 10, 255), width=3 * scale)

    font = ImageFont.truetype(str(RESOURCES / "fonts" / "Caladea-Bold.ttf"), 44 * scale)
    text = "QUORVANE"
    left, top, right, bottom = draw.textbbox((0, 0), text, font=font)
    text_x = cx - (right - left) / 2 - left
    text_y = cy + 106 * scale - top
    draw.text((text_x, text_y), text, font=font, fill=PALE_GOLD + (255,), stroke_width=2 * scale,
              stroke_fill=(28, 6, 4, 255))

    big.resize((width, height), Image.LANCZOS).save(path, "PNG", optimize=True)


def draw_button(path):
    """The plate behind every normal button: a flat dark red face inside a gold bevel."""
    width, height = 130, 30
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((0, 0, width - 1, height - 1), radius=4, fill=(58, 14, 10, 255),
                           outline=(120, 96, 24, 255), width=1)
    draw.rounded_rectangle((2, 2, width - 3, height - 3), radius=3, outline=(84, 30, 18, 255), width=1)
    draw.line((4, 3, width - 5, 3), fill=(96, 40, 24, 255))
    draw.line((4, height - 4, width - 5, height - 4), fill=(36, 8, 6, 255))
    image.save(path, "PNG", optimize=True)


def draw_header(path):
    """The strip above lists and dialogs: dark wood brown fading to black, with a gold rule below."""
    width, height = 456, 38
    image = vertical_gradient((width, height), (54, 30, 18), (14, 8, 6))
    draw = ImageDraw.Draw(image)
    for x in range(width):
        shade = int(10 * math.sin(x / 23.0) + 6 * math.sin(x / 7.0))
        draw.point((x, 1), fill=(70 + shade, 42 + shade // 2, 24))
    draw.line((0, height - 2, width, height - 2), fill=GOLD)
    draw.line((0, height - 1, width, height - 1), fill=(40, 30, 8))
    image.save(path, "JPEG", quality=92)


def draw_add_icon(path):
    """A green plus sign on a transparent ground, 16 x 16."""
    image = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    outline, fill = (20, 90, 20, 255), (70, 190, 60, 255)
    draw.rectangle((6, 1, 9, 14), fill=outline)
    draw.rectangle((1, 6, 14, 9), fill=outline)
    draw.rectangle((7, 2, 8, 13), fill=fill)
    draw.rectangle((2, 7, 13, 8), fill=fill)
    image.save(path, "PNG", optimize=True)


def main():
    (RESOURCES / "icons").mkdir(parents=True, exist_ok=True)
    draw_landscape(RESOURCES / "hq.jpg")
    draw_logo(RESOURCES / "smok.png")
    draw_button(RESOURCES / "button.png")
    draw_header(RESOURCES / "header.jpg")
    draw_add_icon(RESOURCES / "icons" / "add.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
