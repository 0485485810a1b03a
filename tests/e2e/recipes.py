"""The recipe file and the clipboard texts, worked out by the tests on their
own from the bytes of a file, so that the end-to-end journeys never take the
program's word for what it should have written."""

from dataclasses import dataclass, field
import struct

RECORD_SIZE = 3463
LINE_SLOTS = 40

# Byte offset and capacity of every text field of a record.
TEXT_FIELDS = {
    "name": (0, 20),
    "group": (21, 20),
    "course": (42, 20),
    "cuisine": (63, 20),
    "effort": (84, 20),
    "temp": (105, 20),
    "total": (126, 5),
    "serves": (132, 5),
    "comment": (138, 40),
}
INGREDIENT_COUNT_AT = 179
INGREDIENTS_AT = 181
DIRECTION_COUNT_AT = 1821
DIRECTIONS_AT = 1823
LINE_SIZE = 41

# The five bytes that Windows-1252 leaves unassigned travel as the control
# characters of the same number.
_UNASSIGNED = {0x81, 0x8D, 0x8F, 0x90, 0x9D}


def decode(raw: bytes) -> str:
    return "".join(chr(b) if b in _UNASSIGNED else bytes([b]).decode("cp1252") for b in raw)


def encode(text: str) -> bytes:
    return b"".join(bytes([ord(c)]) if ord(c) in _UNASSIGNED else c.encode("cp1252") for c in text)


def _counted(record: bytes, offset: int, capacity: int) -> str:
    length = min(record[offset], capacity)
    return decode(record[offset + 1:offset + 1 + length])


def _lines(record: bytes, count_at: int, lines_at: int) -> list:
    (count,) = struct.unpack_from("<h", record, count_at)
    count = max(0, min(count, LINE_SLOTS))
    return [_counted(record, lines_at + i * LINE_SIZE, 40) for i in range(count)]


@dataclass
class Recipe:
    name: str = ""
    group: str = ""
    course: str = ""
    cuisine: str = ""
    effort: str = ""
    temp: str = ""
    total: str = ""
    serves: str = ""
    comment: str = ""
    ingredients: list = field(default_factory=list)
    directions: list = field(default_factory=list)

    @classmethod
    def from_record(cls, record: bytes) -> "Recipe":
        assert len(record) == RECORD_SIZE, f"a record is {RECORD_SIZE} bytes, not {len(record)}"
        recipe = cls(**{name: _counted(record, offset, capacity)
                        for name, (offset, capacity) in TEXT_FIELDS.items()})
        recipe.ingredients = _lines(record, INGREDIENT_COUNT_AT, INGREDIENTS_AT)
        recipe.directions = _lines(record, DIRECTION_COUNT_AT, DIRECTIONS_AT)
        return recipe

    def to_record(self) -> bytes:
        record = bytearray(RECORD_SIZE)

        def put(offset, capacity, text):
            raw = encode(text)[:capacity]
            record[offset] = len(raw)
            record[offset + 1:offset + 1 + len(raw)] = raw

        for name, (offset, capacity) in TEXT_FIELDS.items():
            put(offset, capacity, getattr(self, name))
        for count_at, lines_at, lines in ((INGREDIENT_COUNT_AT, INGREDIENTS_AT, self.ingredients),
                                          (DIRECTION_COUNT_AT, DIRECTIONS_AT, self.directions)):
            lines = lines[:LINE_SLOTS]
            struct.pack_into("<h", record, count_at, len(lines))
            for i, line in enumerate(lines):
                put(lines_at + i * LINE_SIZE, 40, line)
        return bytes(record)


def from_bytes(data: bytes) -> list:
    """The recipes of a file's bytes, one per record."""
    return [Recipe.from_record(data[i:i + RECORD_SIZE]) for i in range(0, len(data), RECORD_SIZE)]


def read_file(path) -> list:
    with open(path, "rb") as f:
        data = f.read()
    assert len(data) % RECORD_SIZE == 0, f"{path}: {len(data)} bytes is no whole number of records"
    return from_bytes(data)


def write_file(path, recipes) -> None:
    with open(path, "wb") as f:
        for recipe in recipes:
            f.write(recipe.to_record())


def name_key(name: str) -> bytes:
    """Names sort by their character codes, case distinct, a beginning
    before the longer text."""
    return encode(name)


# ----------------------------------------------------------------- copy layout

COPY_LABELS = (
    ("Recipe name:   ", "name"),
    ("Course type:   ", "course"),
    ("Group type:    ", "group"),
    ("Cuisine type:  ", "cuisine"),
    ("Effort amount: ", "effort"),
    ("Serving temp:  ", "temp"),
    ("Cooking temp:  ", "total"),
    ("Number served: ", "serves"),
    ("Comments:      ", "comment"),
)


def copy_lines(recipe: Recipe) -> list:
    lines = [label + getattr(recipe, attr) for label, attr in COPY_LABELS]
    lines += ["", "Ingredients:"] + recipe.ingredients
    lines += ["", "Directions:"] + recipe.directions
    return lines


def copy_text(recipe: Recipe) -> str:
    """What "Copy recipe to Clipboard" puts on the clipboard."""
    return "".join(line + "\r\n" for line in copy_lines(recipe))


def copy_all_text(recipes) -> str:
    """What "Copy all to Clipboard" puts there: every block followed by two
    empty lines."""
    return "".join(copy_text(r) + "\r\n\r\n" for r in recipes)


# ---------------------------------------------------------------- paste layout

def paste_text(recipe: Recipe) -> str:
    """A recipe in the layout the paste command reads: bare values, course,
    effort, group, cuisine, temperature, served, time, comment, then the
    ingredient block from line 10 and, after one empty line, the directions."""
    head = [recipe.name, recipe.course, recipe.effort, recipe.group, recipe.cuisine, recipe.temp,
            recipe.serves, recipe.total, recipe.comment]
    lines = head + recipe.ingredients + [""] + recipe.directions
    return "\r\n".join(lines) + "\r\n"
