"""Scene-file records shared by the scene generators beside this module."""


def obj(name, pos, comps=(), children=(), scale=None, rotation=None, oid=None, digits=None):
    """A scene object at `pos` (x, y); `digits` rounds the position for shorter files."""
    x, y = (round(pos[0], digits), round(pos[1], digits)) if digits is not None else pos[:2]
    o = {"name": name, "position": [x, y, 0], "components": list(comps)}
    if oid is not None:
        o["id"] = oid
    if children:
        o["children"] = list(children)
    if scale is not None:
        o["scale"] = scale
    if rotation is not None:
        o["rotation"] = rotation
    return o


def call(target, method, arg=None):
    """One persistent call of a script event: `method` on the object with id `target`."""
    c = {"target": {"ref": target}, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c
