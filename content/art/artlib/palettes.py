"""One palette of about twelve colours per theme. Names say what a colour is for, so a
generator asks for "foliage" or "roof" and each theme answers in its own colours. The ink is
the outline colour: dark, slightly warm, never pure black."""

PALETTES = {
    "forest": {
        "ink": "#2b2521", "sky": "#cfe8ef", "ground": "#b8d68a", "ground2": "#9cc46e",
        "foliage": "#5fa85a", "foliage2": "#3f8a4f", "trunk": "#8a5a3c", "water": "#8fcbe0",
        "rock": "#b3aca2", "accent": "#e5553f", "accent2": "#f2c14e", "light": "#fbf4e2",
        "cloth": "#d98b4a", "roof": "#c9a15a",
    },
    "drylands": {
        "ink": "#2e241c", "sky": "#f3e6c8", "ground": "#e6cf91", "ground2": "#d4b06a",
        "foliage": "#8fae4f", "foliage2": "#6d8c3b", "trunk": "#8b5e3b", "water": "#9ad0d8",
        "rock": "#c9a77f", "accent": "#c8432b", "accent2": "#f0a93a", "light": "#fff6df",
        "cloth": "#5b7fb0", "roof": "#b5532f",
    },
    "city": {
        "ink": "#25252b", "sky": "#dce7f2", "ground": "#c8ccd1", "ground2": "#a9b0b8",
        "foliage": "#6aaa64", "foliage2": "#4b8a4e", "trunk": "#7f5a40", "water": "#9fc9e6",
        "rock": "#b9b6b0", "accent": "#e04e4e", "accent2": "#f6c544", "light": "#f8f6f0",
        "cloth": "#4f7ac2", "roof": "#a4503c",
    },
    "snow": {
        "ink": "#232a33", "sky": "#e3eef7", "ground": "#f6f9fc", "ground2": "#dbe6f0",
        "foliage": "#3f7f6a", "foliage2": "#2f6456", "trunk": "#6f4e3a", "water": "#b7d8ea",
        "rock": "#9aa3ad", "accent": "#d8434b", "accent2": "#f0b84a", "light": "#ffffff",
        "cloth": "#3e6db5", "roof": "#8c4b3f",
    },
    "band": {
        "ink": "#221f2b", "sky": "#efe4f2", "ground": "#d9c8a8", "ground2": "#bfa983",
        "foliage": "#6aa66a", "foliage2": "#4e8a57", "trunk": "#7c5238", "water": "#9ccbe3",
        "rock": "#b0a6b5", "accent": "#e2467a", "accent2": "#f5c242", "light": "#fbf6ff",
        "cloth": "#6a5acd", "roof": "#35a0a0",
    },
    "beach": {
        "ink": "#263038", "sky": "#d6eff7", "ground": "#f3e1b0", "ground2": "#e6c98a",
        "foliage": "#56a66b", "foliage2": "#3c8758", "trunk": "#9b6b45", "water": "#6fc1d9",
        "rock": "#b8ada0", "accent": "#f0644c", "accent2": "#ffd257", "light": "#fffaf0",
        "cloth": "#2f8fcf", "roof": "#e28a4a",
    },
    "factory": {
        "ink": "#22262a", "sky": "#e4e8ea", "ground": "#c9c3b6", "ground2": "#aea796",
        "foliage": "#6f9e66", "foliage2": "#547f50", "trunk": "#7a5b44", "water": "#9dc5d8",
        "rock": "#a7a9ab", "accent": "#e2573c", "accent2": "#f3c13c", "light": "#f5f3ee",
        "cloth": "#3f78a8", "roof": "#8f9aa3",
    },
}

# Skin and hair tones shared by every theme's people.
SKIN = ["#f3d2b5", "#e8b793", "#c98e66", "#a86c48", "#7d4e33", "#5c3a26"]
HAIR = ["#2e221b", "#5a3a24", "#8b5a2b", "#c8893e", "#e4c16d", "#9a9a9a", "#b8472f"]


def palette(theme):
    if theme not in PALETTES:
        raise KeyError(f"unknown theme '{theme}' (known: {', '.join(sorted(PALETTES))})")
    return PALETTES[theme]
