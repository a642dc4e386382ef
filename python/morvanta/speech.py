"""Speech: sentences spoken by espeak-ng into WAV files.

Each sentence is spoken once per voice and rate and kept in a private folder of the temporary
directory, so rendering a script again costs no synthesis. espeak-ng runs with a fixed argument
list and reads the text from its standard input: a sentence never becomes one of its options.
"""
from __future__ import annotations

import hashlib
import os
import shutil
import subprocess
import tempfile
import unicodedata
import wave
from pathlib import Path

from .output import positive

PROGRAM = "espeak-ng"
MISSING = ("espeak-ng is not installed — narration is spoken by it: install it (Debian: "
           "apt-get install espeak-ng), or render with --mute (mute=True in Python) to leave "
           "the voice out")
# Words per minute: espeak-ng's own default and the range it speaks.
DEFAULT_RATE = 175.0
RATES = (80.0, 450.0)
# Characters per word when the length of speech has to be guessed.
WORD_CHARACTERS = 6.0

# The scripts other than Latin and Greek that a voice's language reads; a letter of another
# script listed here is spelt out, not spoken. Every voice reads Latin, and names Greek
# letters as mathematics uses them ("pi").
_SCRIPTS = {
    **dict.fromkeys(("ru", "uk", "bg", "be", "mk", "sr", "kk", "ky", "tt", "ba", "cv", "nog"),
                    {"CYRILLIC"}),
    **dict.fromkeys(("ar", "fa", "ur", "sd", "ug"), {"ARABIC"}),
    "he": {"HEBREW"},
    **dict.fromkeys(("hi", "mr", "ne", "kok"), {"DEVANAGARI"}),
    **dict.fromkeys(("bn", "as", "bpy"), {"BENGALI"}),
    "pa": {"GURMUKHI"}, "gu": {"GUJARATI"}, "or": {"ORIYA"}, "ta": {"TAMIL"},
    "te": {"TELUGU"}, "kn": {"KANNADA"}, "ml": {"MALAYALAM"}, "si": {"SINHALA"},
    "ka": {"GEORGIAN"}, "hy": {"ARMENIAN"}, "hyw": {"ARMENIAN"}, "am": {"ETHIOPIC"},
    **dict.fromkeys(("cmn", "yue", "hak", "zh"), {"CJK"}),
    "ja": {"CJK", "HIRAGANA", "KATAKANA"}, "ko": {"HANGUL"},
    **dict.fromkeys(("my", "shn"), {"MYANMAR"}), "th": {"THAI"}, "chr": {"CHEROKEE"},
}
_KNOWN = set().union(*_SCRIPTS.values()) | {"KHMER", "LAO", "TIBETAN", "THAANA", "MONGOLIAN",
                                             "SYRIAC"}
_NAMES = {"CJK": "Chinese characters", "HIRAGANA": "Japanese kana", "KATAKANA": "Japanese kana",
          "HANGUL": "Korean"}


def program() -> str | None:
    """espeak-ng's path, or None when it is not installed."""
    return shutil.which(PROGRAM)


def rate_of(value: object) -> float:
    """A speaking rate in words per minute, within what espeak-ng speaks."""
    rate = positive("rate", value)
    if not RATES[0] <= rate <= RATES[1]:
        raise ValueError(f"rate is in words per minute, from {RATES[0]:g} to {RATES[1]:g} "
                         f"(175 is espeak-ng's usual pace), not {value!r}")
    return rate


def guessed_length(text: str, rate: float) -> float:
    """Seconds that ``text`` would take at ``rate``, counting words by characters."""
    return max(len(text) / WORD_CHARACTERS, 1.0) * 60.0 / rate


def private_folder(name: str) -> Path:
    """This user's folder ``name``-<uid> in the temporary directory, created private; one owned
    by anybody else is never used, so nobody can plant a file under a name we trust."""
    folder = Path(tempfile.gettempdir()) / f"{name}-{os.getuid()}"
    folder.mkdir(mode=0o700, exist_ok=True)
    status = folder.lstat()
    if folder.is_symlink() or status.st_uid != os.getuid() or status.st_mode & 0o077:
        return Path(tempfile.mkdtemp(prefix=f"{name}-"))
    return folder


def synthesize(text: str, voice: str, rate: float) -> Path:
    """The WAV file of ``text`` spoken by espeak-ng's ``voice`` at ``rate``; raises
    FileNotFoundError (with `MISSING`) without espeak-ng, ValueError for an unknown voice."""
    key = hashlib.sha256(f"{voice}\0{rate:g}\0{text}".encode()).hexdigest()
    target = private_folder("morvanta-speech") / f"{key}.wav"
    if target.is_file():
        return target
    found = program()
    if found is None:
        raise FileNotFoundError(MISSING)
    descriptor, partial = tempfile.mkstemp(dir=target.parent, suffix=".wav")
    os.close(descriptor)
    try:
        result = subprocess.run([found, "-v", voice, "-s", f"{rate:g}", "-b", "1", "-w", partial,
                                 "--stdin"], input=text.encode(), capture_output=True)
        said = (result.stderr + result.stdout).decode(errors="replace").strip()
        if "voice does not exist" in said:
            raise ValueError(f"espeak-ng has no voice {voice!r} — `espeak-ng --voices` lists "
                             "them; name one with Explanation(language=...) or say(voice=...)")
        if result.returncode != 0:
            raise ValueError(f"espeak-ng could not speak {text!r} with the voice {voice!r}: "
                             f"{said or f'exit status {result.returncode}'}")
        os.replace(partial, target)  # whole or not at all, for a render running beside us
    finally:
        if os.path.exists(partial):
            os.unlink(partial)
    return target


def wav_length(path: Path) -> float:
    """Seconds of sound in a WAV file."""
    with wave.open(str(path)) as sound:
        return sound.getnframes() / sound.getframerate()


def language_of(voice: str) -> str:
    """The language part of an espeak-ng voice name: "en-us+f3" → "en"."""
    return voice.split("+")[0].split("-")[0].lower()


def unspoken(text: str, voice: str) -> str | None:
    """Why ``voice`` would spell out part of ``text`` letter by letter instead of speaking it
    (letters of a script its language does not read), or None."""
    reads = _SCRIPTS.get(language_of(voice), set())
    foreign: dict[str, list[str]] = {}
    for character in dict.fromkeys(text):
        if not character.isalpha():
            continue
        script = unicodedata.name(character, "").split(" ")[0]
        if script in _KNOWN and script not in reads:
            foreign.setdefault(script, []).append(character)
    if not foreign:
        return None
    described = []
    for script, characters in foreign.items():
        name = _NAMES.get(script, f"{script.title()} letters")
        shown = ", ".join(characters[:3]) + (", …" if len(characters) > 3 else "")
        voices = [k for k, v in _SCRIPTS.items() if script in v]
        advice = f"a voice such as {voices[0]!r}" if voices else "espeak-ng has no voice for them"
        described.append(f"{name} ({shown}: {advice})")
    return (f"the voice {voice!r} cannot speak {'; '.join(described)} — it would spell them "
            "out; give say(..., voice=...) a voice for that language, or record a take with "
            "say(..., audio=...)")
