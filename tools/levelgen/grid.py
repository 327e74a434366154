"""Level grids (rows of colour indices) and the measures the generator checks them by."""

EMPTY = 11
BLACKS = (9, 10)  # both black: the board compares colours, so they count as one


def shade(index):
    """The colour a neighbour shows: black for a wall (empty or outside) and for 9 and 10."""
    return 9 if index == EMPTY or index in BLACKS else index


def with_black(grid, index):
    """The grid with every black figure cell written as `index`; 9 and 10 look the same."""
    return [[index if v in BLACKS else v for v in row] for row in grid]


def figure_cells(grid):
    return sum(v != EMPTY for row in grid for v in row)


def holes(grid):
    return sum(v == EMPTY for row in grid for v in row)


def colours_used(grid):
    return {shade(v) if v in BLACKS else v for row in grid for v in row if v != EMPTY}


def neighbour(grid, x, y):
    if 0 <= y < len(grid) and 0 <= x < len(grid[0]):
        return grid[y][x]
    return EMPTY


def inert_cells(grid):
    """Figure cells whose four neighbours show one colour: turning one changes nothing."""
    found = []
    for y, row in enumerate(grid):
        for x, v in enumerate(row):
            if v == EMPTY:
                continue
            around = {shade(neighbour(grid, x + dx, y + dy)) for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0))}
            if len(around) == 1:
                found.append((x, y))
    return found


def map_text(grid, grade, trailing_comma):
    """The four lines of a level map file, CR LF between them and none after the last."""
    width, height = len(grid[0]), len(grid)
    values = ",".join(str(v) for row in grid for v in row) + ("," if trailing_comma else "")
    return "\r\n".join(["1", str(grade), f"{width},{height}", values])


def read_map(path):
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").split("\r\n")
    width, height = (int(v) for v in lines[2].split(","))
    values = [int(v) for v in lines[3].split(",")[: width * height]]
    return [values[y * width:(y + 1) * width] for y in range(height)]
