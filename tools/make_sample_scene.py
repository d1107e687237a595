#!/usr/bin/env python3
"""Writes assets/scenes/SampleScene.json: the gameplay scene with all five levels.

The scene is large and regular (five levels, many panels and buttons), so it is generated from this
description rather than edited by hand. Change this file and run it again:

    python3 tools/make_sample_scene.py
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "scenes", "SampleScene.json")

GM = "GameManager"


# ---- building blocks ---------------------------------------------------------------------------

def obj(name, components=(), children=(), active=True, tag=None, layer=None, pos=None, rot=None, scale=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if not active:
        o["active"] = False
    if pos is not None:
        o["position"] = list(pos)
    if rot is not None:
        o["rotation"] = list(rot)
    if scale is not None:
        o["scale"] = list(scale)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def mesh(kind="Box", material="Concrete", color=None):
    c = {"type": "MeshRenderer", "mesh": kind, "material": material}
    if color:
        c["color"] = color
    return c


def flat(kind="Box", material="Concrete"):
    """Ground-level slabs only receive shadows: nothing stands under them, and a slab the size of
    the level would fill the whole shadow map every frame."""
    c = mesh(kind, material)
    c["castShadows"] = False
    return c


def box(size=(1, 1, 1), center=(0, 0, 0), trigger=False):
    c = {"type": "BoxCollider", "size": list(size)}
    if any(center):
        c["center"] = list(center)
    if trigger:
        c["isTrigger"] = True
    return c


def call(op, arg=None, target=GM, component="GameManger"):
    c = {"target": target, "component": component, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def set_active(target, value):
    return {"target": target, "op": "SetActive", "arg": value}


def marker(name, pos, yaw=0):
    return obj(name, pos=pos, rot=(0, yaw, 0))


def zone(name, tag, pos, size=(8, 4, 2), active=True, extra=()):
    """A trigger volume that the player's vehicle drives into."""
    return obj(name, [box(size, trigger=True), *extra], tag=tag, pos=pos, active=active)


def timeline(duration, events, tracks=(), activations=()):
    t = {"type": "Timeline", "duration": duration, "events": events}
    if tracks:
        t["transformTracks"] = list(tracks)
    if activations:
        t["activationTracks"] = list(activations)
    return t


def cutscene(name, duration, signal, camera_from, camera_to, active=False):
    """A cutscene object: its timeline flies a camera and, at the end, calls the controller's signal."""
    path_prefix = name
    return {
        "name": name,
        "active": active,
        "components": [timeline(duration, [{"time": duration, "call": call(signal)}],
                                tracks=[{"position": [{"time": 0, "value": list(camera_from)},
                                                      {"time": duration, "value": list(camera_to)}],
                                         "target": path_prefix_placeholder(path_prefix) + "/CutCamera"}])],
        "children": [obj("CutCamera", [{"type": "Camera", "depth": 1}], pos=camera_from)],
    }


def path_prefix_placeholder(name):
    return "{" + name + "}"


# ---- UI --------------------------------------------------------------------------------------------

def rect(pos=(0, 0), size=(160, 60), anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=False):
    if stretch:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def label(text, size=26, name="Label", color="#ffffff"):
    return obj(name, [rect(stretch=True), {"type": "Text", "text": text, "fontSize": size, "color": color}])


def button(name, text, pos, calls, size=(180, 64), anchor=(0.5, 0.5), color="#2f7de1", sprite=None, active=True,
           children=()):
    img = {"type": "Image", "color": color}
    if sprite:
        img["sprite"] = sprite
    return obj(name, [rect(pos, size, anchor), img, {"type": "Button", "onClick": calls}],
               [label(text, 22), *children], active=active)


def hold(name, text, pos, axis, value, size=(90, 90)):
    """A press-and-hold button that holds an input axis (touch steering, pedals)."""
    return obj(name, [rect(pos, size), {"type": "Image", "color": "#2f7de1c0"},
                      {"type": "AxisButton", "axis": axis, "value": value}], [label(text, 22)])


def key_hold(name, text, pos, key, size=(120, 80)):
    """A press-and-hold button that holds a key down (the crane reads the keyboard)."""
    return obj(name, [rect(pos, size), {"type": "Image", "color": "#e8b418c0"}, {"type": "KeyButton", "key": key}],
               [label(text, 20)])


def badge(name, active=False):
    """A small 'AD' mark in a button's corner."""
    return obj(name, [rect((70, 22), (44, 24)), {"type": "Image", "color": "#ffcc00"}], [label("AD", 16, color="#000000")],
               active=active)


def panel(name, title, children=(), active=False, color="#000000b0"):
    return obj(name, [rect(stretch=True), {"type": "Image", "color": color}],
               [obj("Title", [rect((0, 200), (900, 80)), {"type": "Text", "text": title, "fontSize": 44}]), *children],
               active=active)


def image(name, pos, size, color, anchor=(0.5, 0.5), active=True, sprite=None, children=(), pivot=(0.5, 0.5)):
    img = {"type": "Image", "color": color, "raycastTarget": False}
    if sprite:
        img["sprite"] = sprite
    return obj(name, [rect(pos, size, anchor, pivot), img], children, active=active)


def text(name, value, pos, size=(300, 50), anchor=(0.5, 0.5), font=28):
    return obj(name, [rect(pos, size, anchor), {"type": "Text", "text": value, "fontSize": font}])


# ---- vehicles --------------------------------------------------------------------------------------

def car_body(material, length=4.2, width=1.8, height=1.2, cabin=True):
    parts = [obj("Body", [mesh("Box", material)], pos=(0, 0.55, 0), scale=(width, height * 0.6, length))]
    if cabin:
        parts.append(obj("Cabin", [mesh("Box", "Glass")], pos=(0, 1.15, 0.6), scale=(width * 0.9, 0.6, length * 0.35)))
    wheels = []
    for i, (x, z) in enumerate([(-0.85, 1.35), (0.85, 1.35), (-0.85, -1.35), (0.85, -1.35)]):
        wheels.append(obj("Wheel%d" % i, [mesh("Cylinder", "Tyre")], pos=(x, 0.38, z), rot=(0, 0, 90),
                          scale=(0.76, 0.25, 0.76)))
    return parts + wheels


def handler():
    """The vehicle trigger handler, the same on every vehicle (the controller names vehicle 0's)."""
    return {"type": "PlayerSGame",
            "emoji": ["HUD/Emoji/Happy", "HUD/Emoji/Angry", "HUD/Emoji/Shock"],
            "hitingsound": ["Sounds/Hit0", "Sounds/Hit1"],
            "LvlMidAnimation1LVL": ["Levels/Level0/MidCutscene", "Levels/Level1/MidCutscene", "Levels/Level2/NoCutscene",
                                    "Levels/Level3/MidCutscene", "Levels/Level4/NoCutscene"],
            "LevelFinishAnimation": ["Levels/Level0/FinishCutscene", "Levels/Level1/FinishCutscene",
                                     "Levels/Level2/FinishCutscene", "Levels/Level3/FinishCutscene",
                                     "Levels/Level4/FinishCutscene"],
            "CheckPointsEffect": "HUD/CheckPointsEffect", "haliCheckPoints": "HUD/HaliCheckPoints",
            "stone": "HUD/StoneCollected"}


def vehicle(index, name, material, max_speed, torque, boat=False, heli=False, timer=False):
    comps = [{"type": "Rigidbody", "mass": 800 if boat else 1500, "drag": 0.05 if not boat else 0.3,
              "angularDrag": 0.05 if not boat else 3},
             box((2, 1, 5) if boat else (1.8, 0.8, 4.2), (0, 0.5, 0))]
    if not heli:
        vc = {"type": "VehicleController", "engineTorque": torque, "maxSpeed": max_speed, "brakeTorque": 2000}
        if boat:
            vc.update({"boat": True, "waterHeight": 0})
        else:
            vc["wheelModels"] = ["Vehicles/%s/Wheel%d" % (name, i) for i in range(4)]
        comps.append(vc)
    comps.append({"type": "AudioSource", "clip": "siren" if not heli else "engine", "loop": True, "enabled": False})
    comps.append(handler())
    comps.append({"type": "CollionCOunt", "Life": ["HUD/RccCanvas/Lives/Life%d" % i for i in range(6)]})
    if timer:
        comps.append({"type": "LevelTimer", "totalTime": 60, "timerText": "HUD/RccCanvas/TimerText",
                      "failPanel": "HUD/TimerFailPanel", "player": "Vehicles/%s" % name,
                      "adOfferPanel": "HUD/TimeOfferPanel", "ui": "HUD/RccCanvas"})
    if boat:
        children = [obj("Hull", [mesh("Box", material)], pos=(0, 0.3, 0), scale=(2, 0.8, 5)),
                    obj("Cabin", [mesh("Box", "Glass")], pos=(0, 1.0, -0.5), scale=(1.6, 0.8, 1.6))]
    elif heli:
        children = [obj("Fuselage", [mesh("Capsule", material)], pos=(0, 1.2, 0), rot=(90, 0, 0), scale=(1.6, 2.2, 1.6)),
                    obj("Rotor", [mesh("Box", "Steel")], pos=(0, 2.4, 0), scale=(8, 0.05, 0.3)),
                    obj("Tail", [mesh("Box", material)], pos=(0, 1.3, -3.2), scale=(0.3, 0.3, 3))]
    else:
        children = car_body(material)
    return obj(name, comps, children, tag="Player", layer="Player", active=False, pos=(0, 0.6, 0))


# ---- levels ----------------------------------------------------------------------------------------

def road(name, z0, z1, x=0, width=10):
    length = z1 - z0
    return obj(name, [flat("Box", "Asphalt")], pos=(x, -0.05, (z0 + z1) / 2), scale=(width, 0.1, length))


def ground(name, size=400, material="Grass"):
    return obj(name, [flat("Box", material), box((1, 1, 1))], pos=(0, -0.6, 0), scale=(size, 1, size))


def building(name, x, z, w, h, d, material="Building"):
    return obj(name, [mesh("Box", material), box()], pos=(x, h / 2, z), scale=(w, h, d))


def person(name, x, z, tag="People", active=True):
    return obj(name, [mesh("Capsule", "Person"), box((0.6, 1.8, 0.6), (0, 0, 0), trigger=True)], tag=tag,
               pos=(x, 0.9, z), active=active,
               children=[obj("Head", [mesh("Sphere", "Skin")], pos=(0, 0.7, 0), scale=(0.4, 0.4, 0.4))])


def traffic_car(name, x, z, yaw=0):
    return obj(name, [mesh("Box", "TrafficCar"), box((1.8, 1.2, 4), trigger=True)], tag="Car", pos=(x, 0.6, z),
               rot=(0, yaw, 0), scale=None)


def level0():
    L = "Levels/Level0"
    return obj("Level0", children=[
        ground("Ground"),
        road("Road", -20, 200),
        *[building("Building%d" % i, (-14 if i % 2 else 14), 10 + i * 22, 10, 8 + (i * 7) % 12, 12) for i in range(9)],
        *[obj("Cone%d" % i, [mesh("Cone", "Cone"), box((0.6, 0.9, 0.6))], tag="Obstacle", pos=(4.2, 0.45, 20 + i * 25))
          for i in range(6)],
        marker("StartPose", (0, 0.6, 0)),
        marker("MidPose", (0, 0.6, 75)),
        marker("EndPose", (0, 0.6, 150)),
        marker("DummyPose", (0, 0.6, 62)),
        obj("Checkpoints", children=[zone("Checkpoint%d" % i, "checkpoints", (0, 2, 30 + i * 60)) for i in range(2)]),
        zone("MidZone", "MIDANIMATION", (0, 2, 60)),
        zone("FinishZone", "finish", (0, 2, 140)),
        obj("Arrow", [mesh("Cone", "Marker")], pos=(0, 4, 20), rot=(90, 0, 0), active=False),
        obj("Rain", [{"type": "ParticleSystem", "emissionRate": 200, "startSpeed": 12, "startLifetime": 1.5,
                       "gravityModifier": 1, "simulationSpace": "World", "shape": "Sphere", "radius": 20,
                       "maxParticles": 600}], pos=(0, 20, 60), rot=(90, 0, 0), active=False),
        obj("People", children=[person("Walker%d" % i, -6 + (i % 2) * 12, 40 + i * 30) for i in range(3)], active=False),
        cutscene("IntroCutscene", 6, "LvlStartAnimationSIgnals", (10, 6, -15), (0, 4, -8)),
        cutscene("MidCutscene", 4, "LvlMidAnimationSIgnals", (8, 5, 55), (0, 3, 70)),
        cutscene("FinishCutscene", 4, "Complete", (8, 5, 135), (0, 3, 150)),
    ])


def level1():
    return obj("Level1", children=[
        obj("Sea", [mesh("Plane", "Sea")], pos=(0, 0, 100), scale=(40, 1, 40)),
        obj("Seabed", [box((1, 1, 1))], pos=(0, -12, 100), scale=(400, 1, 400)),
        # The shore's shadow would fall only on the sea, which takes none.
        obj("Shore", [flat("Box", "Sand"), box()], pos=(0, 0.5, -30), scale=(80, 2, 20)),
        marker("StartPose", (0, 0.2, 0)),
        marker("MidPose", (0, 0.2, 85)),
        marker("EndPose", (0, 0.2, 170)),
        obj("Checkpoints", children=[zone("Checkpoint0", "checkpoints", (0, 1, 40), (10, 4, 2))], active=False),
        zone("MidZone", "MIDANIMATION", (0, 1, 70), (10, 4, 2)),
        zone("FinishZone", "finish", (0, 1, 150), (10, 4, 2)),
        obj("Arrow", [mesh("Cone", "Marker")], pos=(0, 4, 20), rot=(90, 0, 0), active=False),
        obj("Diver", [{"type": "SkinnedMeshRenderer", "mesh": "Capsule", "material": "Diver"}], pos=(3, 0, 72)),
        person("Kid", 2, 152, tag="Untagged"),
        obj("IntroPeople", children=[person("Watcher%d" % i, -5 + i * 3, -30) for i in range(3)]),
        obj("RescuedPeople", children=[person("Family%d" % i, -4 + i * 3, -30) for i in range(2)], active=False),
        cutscene("IntroCutscene", 5, "LvlStartAnimationSIgnals", (12, 8, -20), (0, 4, -10)),
        cutscene("MidCutscene", 4, "LvlMidAnimationSIgnals", (10, 5, 65), (0, 3, 80)),
        cutscene("FinishCutscene", 4, "Complete", (10, 5, 145), (0, 3, 160)),
    ])


def level2():
    return obj("Level2", children=[
        ground("Ground"),
        road("Road", -20, 120),
        building("BurningBuilding", 0, 90, 16, 14, 12, "Burnt"),
        marker("StartPose", (0, 0.6, 0)),
        zone("FinishZone", "finish", (0, 2, 60)),
        obj("Arrow", [mesh("Cone", "Marker")], pos=(0, 4, 20), rot=(90, 0, 0), active=False),
        obj("Flames", active=False, children=[
            # Solid, so the jet head's moving trigger reports it; the truck stops long before it.
            obj("Fire", [{"type": "Fire"}, box((10, 8, 6)),
                         {"type": "Animator", "enabled": False, "length": 4, "loop": False,
                          "tracks": [{"target": "Levels/Level2/Flames/Fire/Flame",
                                      "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 4, "value": [0, -3, 0]}]}],
                          "events": [{"time": 4, "call": {"target": "Levels/Level2/Flames/Fire", "component": "Fire",
                                                          "op": "wait"}}]}],
                pos=(0, 4, 83), children=[obj("Flame", [mesh("Cone", "Flame")], scale=(6, 5, 1.5))]),
        ]),
        # After the finish cutscene the truck stands parked with its cannon towards the fire.
        obj("AfterLastSeen", active=False, children=[
            obj("ParkedTruck", [mesh("Box", "FireTruck")], pos=(0, 1, 60), scale=(2, 2, 6)),
            obj("Cannon", [mesh("Cylinder", "Steel"), {"type": "Rot", "object1": "Levels/Level2/AfterLastSeen/Cannon",
                                                        "object2": "Levels/Level2/AfterLastSeen/Cannon/Barrel",
                                                        "Keys": "CannonStick", "rotationSpeed": 30}],
                pos=(0, 2.3, 62.5), children=[
                obj("Barrel", [mesh("Cylinder", "Steel")], rot=(-7, 0, 0), children=[
                    obj("Jet", [{"type": "ParticleSystem", "emissionRate": 40, "startSpeed": 14, "startLifetime": 1.5,
                                 "gravityModifier": 0.25, "simulationSpace": "World", "coneAngle": 1,
                                 "maxParticles": 120}], pos=(0, 0, 0.8), active=False),
                ]),
            ]),
            obj("JetHead", [{"type": "Particles", "waterParticles": "Levels/Level2/AfterLastSeen/Cannon/Barrel/Jet",
                             "boxCollider": "WaterHead"}]),
            obj("Smoke", [mesh("Sphere", "Smoke")], pos=(0, 16, 90), scale=(6, 3, 6)),
        ]),
        obj("NoCutscene", active=False),
        cutscene("IntroCutscene", 5, "LvlStartAnimationSIgnals", (12, 8, -10), (0, 4, -8)),
        cutscene("FinishCutscene", 3, "LVL3AfterLastSeenAnimation", (8, 5, 50), (0, 4, 58)),
    ])


def level3():
    return obj("Level3", children=[
        ground("Ground", 600, "Grass"),
        obj("Helipad", [flat("Cylinder", "Concrete"), box((12, 0.2, 12))], pos=(0, 0.1, 0), scale=(12, 0.2, 12)),
        *[obj("Hill%d" % i, [mesh("Sphere", "Rock")], pos=(60 * math.cos(i), 0, 60 * math.sin(i)), scale=(30, 12, 30))
          for i in range(5)],
        marker("StartPose", (0, 0.5, 0)),
        marker("MidPose", (0, 20, 120)),
        obj("Checkpoints", children=[zone("Checkpoint0", "checkpoints", (0, 20, 60), (20, 20, 4))], active=False),
        zone("MidZone", "MIDANIMATION", (0, 20, 100), (20, 20, 4)),
        zone("FinishZone", "finish", (0, 20, 250), (20, 20, 4)),
        obj("Arrow", [mesh("Cone", "Marker")], pos=(0, 10, 20), rot=(90, 0, 0), active=False),
        obj("SkipShows", children=[obj("Sign%d" % i, [mesh("Box", "Marker")], pos=(8, 1, 4 * i)) for i in range(2)],
            active=False),
        cutscene("IntroCutscene", 5, "LvlStartAnimationSIgnals", (20, 12, -20), (0, 6, -12)),
        cutscene("MidCutscene", 4, "lvl4thExtraanimationsignals", (15, 25, 95), (0, 22, 110)),
        cutscene("FinishCutscene", 4, "Complete", (15, 25, 245), (0, 22, 255)),
    ])


CRANE = "Levels/Level4/Crane"
CLAW = CRANE + "/Base/UpperArm/Forearm/Claw"
CRANE_CONTROLLER = {"type": "GrabArmController", "baseRotator": CRANE + "/Base", "upperArm": CRANE + "/Base/UpperArm",
                    "forearm": CRANE + "/Base/UpperArm/Forearm", "leftClaw": CLAW + "/LeftClaw",
                    "rightClaw": CLAW + "/RightClaw", "grabClawCenter": CLAW, "grabTrigger": CLAW + "/Grip"}


def crane():
    C = "Levels/Level4/Crane"
    claw = C + "/Base/UpperArm/Forearm/Claw"
    return obj("Crane", pos=(0, 0, 70), children=[
        obj("Base", [mesh("Cylinder", "Crane")], scale=None, children=[
            obj("Mast", [mesh("Box", "Crane")], pos=(0, 1.5, 0), scale=(1, 3, 1)),
            obj("UpperArm", pos=(0, 3, 0), children=[
                obj("Beam", [mesh("Box", "Crane")], pos=(0, 0, 2), scale=(0.5, 0.5, 4)),
                obj("Forearm", pos=(0, 0, 4), children=[
                    obj("Claw", [{"type": "Rigidbody", "isKinematic": True, "useGravity": False}],
                        pos=(0, -1.4, 0), children=[
                            obj("Grip", [box((1.2, 1.0, 1.2), trigger=True), {"type": "GrabTrigger"}], pos=(0, -0.6, 0)),
                            obj("LeftClaw", [mesh("Box", "Steel")], pos=(-0.5, -0.5, 0), scale=(0.15, 1, 0.6)),
                            obj("RightClaw", [mesh("Box", "Steel")], pos=(0.5, -0.5, 0), scale=(0.15, 1, 0.6)),
                        ]),
                ]),
            ]),
        ]),
        obj("Paw", [{"type": "Animator", "length": 1, "loop": False, "playWhile": "pic"}]),
    ])


def level4():
    return obj("Level4", children=[
        ground("Ground", 400, "Dirt"),
        road("Road", -20, 60),
        marker("StartPose", (0, 0.6, 0)),
        zone("FinishZone", "finish", (0, 2, 50)),
        obj("Arrow", [mesh("Cone", "Marker")], pos=(0, 4, 20), rot=(90, 0, 0), active=False),
        crane(),
        # The stone waits where the claw comes down; the drop zone is a quarter turn to the right.
        obj("Stone", [mesh("Box", "Stone"), {"type": "Rigidbody", "mass": 200}, box((0.8, 0.8, 0.8))], tag="Stone",
            pos=(0, 0.4, 74)),
        *[obj("SpareStone%d" % i, [mesh("Box", "Stone"), {"type": "Rigidbody", "mass": 200}, box((0.8, 0.8, 0.8))],
              tag="Stone", pos=(-3 - 1.2 * i, 0.4, 76)) for i in range(2)],
        obj("DropZone", [mesh("Plane", "Marker"), box((3, 2, 3), trigger=True),
                         {"type": "TriggerEvent", "tag": "Stone", "onEnter": [call("Complete")]}],
            pos=(4.46, 1, 70)),
        obj("ChainL", [{"type": "Animator", "enabled": False, "length": 1, "loop": True,
                        "tracks": [{"rotation": [{"time": 0, "value": [0, 0, -8]}, {"time": 0.5, "value": [0, 0, 8]},
                                                 {"time": 1, "value": [0, 0, -8]}]}]}, mesh("Cylinder", "Steel")],
            pos=(-0.6, 2.2, -1.5), scale=(0.1, 1, 0.1)),
        obj("ChainR", [{"type": "Animator", "enabled": False, "length": 1, "loop": True,
                        "tracks": [{"rotation": [{"time": 0, "value": [0, 0, 8]}, {"time": 0.5, "value": [0, 0, -8]},
                                                 {"time": 1, "value": [0, 0, 8]}]}]}, mesh("Cylinder", "Steel")],
            pos=(0.6, 2.2, -1.5), scale=(0.1, 1, 0.1)),
        obj("CraneCamera", [{"type": "Camera", "depth": 1}], pos=(8, 8, 62), rot=(30, -40, 0), active=False),
        obj("SkipShows", children=[obj("Sign0", [mesh("Box", "Marker")], pos=(6, 1, 4)),
                                   obj("Sign1", [mesh("Box", "Marker")], pos=(-6, 1, 4))]),
        obj("NoCutscene", active=False),
        cutscene("IntroCutscene", 5, "LvlStartAnimationSIgnals", (12, 8, -10), (0, 4, -8)),
        cutscene("FinishCutscene", 3, "lvl5last", (10, 6, 45), (4, 6, 60)),
    ])


def traffic():
    return obj("Traffic", children=[
        obj("Traffic%d" % i, active=False, children=[traffic_car("Car%d" % j, -3.5, 30 + 40 * j + 7 * i, 180)
                                                     for j in range(3)])
        for i in range(5)])


# ---- HUD -------------------------------------------------------------------------------------------

def hud():
    gm = lambda op, arg=None: [call(op, arg)]
    rcc = obj("RccCanvas", [rect(stretch=True)], active=False, children=[
        button("Siren", "Siren", (-560, -300), gm("Siranon"), (120, 56), (0.5, 0.5)),
        button("SirenOff", "Siren off", (-420, -300), gm("Siranoff"), (120, 56)),
        button("Horn", "Horn", (-280, -300), gm("horn"), (120, 56)),
        button("Speed1", "1x", (360, -300), gm("Btn1xfn"), (90, 56)),
        button("Speed2", "2x", (460, -300), gm("twox"), (90, 56), children=[badge("Badge")]),
        button("Speed3", "3x", (560, -300), gm("threex"), (90, 56), children=[badge("Badge")]),
        button("Pause", "II", (590, 320), gm("Pause"), (70, 60)),
        hold("Gas", "Gas", (560, -170), "Pedal", 1, (110, 110)),
        hold("Brake", "Brake", (430, -190), "Pedal", -1, (100, 80)),
        text("TimerText", "1:00", (0, 320), (200, 60), font=40),
        obj("Lives", [rect((-480, 320), (400, 60))],
            children=[image("Life%d" % i, (-150 + 60 * i, 0), (48, 48), "#e23030", sprite="star") for i in range(6)]),
        obj("Controls", [rect(stretch=True)], children=[
            button("Wheel", "Wheel", (-560, 220), gm("Steering"), (120, 50)),
            button("Buttons", "Buttons", (-420, 220), gm("Touch"), (120, 50)),
            button("Tilt", "Tilt", (-280, 220), gm("Titlt3"), (120, 50)),
            button("Next", "Next scheme", (-140, 220), gm("controladd"), (150, 50), children=[badge("Badge")]),
            *[image("Mark%d" % i, (-560 + 140 * i, 260), (100, 10), "#3fd24a", active=False) for i in range(3)],
        ]),
        obj("Music", [rect((200, 300), (300, 60))], children=[
            button("MusicOff0", "Music off", (-100, 0), gm("MusicOff"), (110, 50)),
            button("MusicOn0", "Music on", (20, 0), gm("MusicON"), (110, 50)),
            button("MusicOff1", "Off", (140, 0), gm("MusicOff"), (60, 50)),
            button("MusicOn1", "On", (210, 0), gm("MusicON"), (60, 50)),
            *[image("State%d" % i, (-100 + 110 * i, -34), (90, 8), "#ffffff") for i in range(4)],
        ]),
        obj("Quality", [rect((-200, 280), (420, 60))], children=[
            button("Low", "Low", (-140, 0), gm("LowQuilty"), (110, 44)),
            button("Medium", "Medium", (0, 0), gm("MediumQuilty"), (110, 44)),
            button("High", "High", (140, 0), gm("HighQuilty"), (110, 44)),
            *[image("Mark%d" % i, (-140 + 140 * (i % 3), -28 if i < 3 else 28), (100, 6), "#ffd23f") for i in range(6)],
        ]),
    ])
    reward_buttons = lambda n: [
        button("Claim", "Claim", (-220, -120), gm("cliam")),
        button("ClaimAd", "Claim x2", (0, -120), gm("calimadd"), children=[badge("Badge")]),
        button("Decline", "No thanks", (220, -120), gm("desline"), color="#8a8f98")]
    children = [
        rcc,
        obj("UIBAR", [rect((0, 270), (1280, 40)), {"type": "Image", "color": "#00000080"}], active=False),
        # Starting the engine brings up the driving controls.
        button("StartEngine", "Start engine", (480, -200),
               [set_active("HUD/RccCanvas", True), set_active("HUD/StartEngine", False)], (200, 60), active=False),
        # Touch steering: hold buttons for the touch-button scheme, a wheel for the steering-wheel scheme.
        obj("CarControls", [rect(stretch=True)], children=[
            hold("Left", "<", (-560, -200), "TouchSteer", -1), hold("Right", ">", (-440, -200), "TouchSteer", 1),
            obj("Wheel", [rect((-500, -60), (150, 150)), {"type": "Image", "color": "#ffffff50", "sprite": "wheel"},
                          {"type": "SteeringWheel", "axis": "WheelSteer"}])]),
        # The crane answers the keys only while its controls are up (after the truck's finish cutscene).
        obj("CraneControls", [rect(stretch=True), CRANE_CONTROLLER], active=False, children=[
            text("Help", "Arrows turn and lift the crane, Space grabs", (0, -300), (800, 50)),
            hold("TurnLeft", "Turn <", (-560, -200), "Horizontal", -1, (110, 80)),
            hold("TurnRight", "Turn >", (-430, -200), "Horizontal", 1, (110, 80)),
            key_hold("ArmUp", "Arm up", (400, -120), "W"), key_hold("ArmDown", "Arm down", (400, -220), "S"),
            key_hold("ReachUp", "Reach up", (530, -120), "UpArrow"),
            key_hold("ReachDown", "Reach down", (530, -220), "DownArrow"),
            key_hold("Grab", "Grab", (0, -200), "Space", (140, 80))]),
        obj("CannonControls", [rect(stretch=True)], active=False, children=[
            obj("Stick", [rect((-480, -200), (180, 180)), {"type": "Image", "color": "#ffffff60", "sprite": "wheel"},
                          {"type": "OnScreenStick", "name": "CannonStick", "radius": 90}]),
            obj("AimHint", [rect((0, -200), (420, 60)), {"type": "Text", "text": "Move the stick to aim the water"}])]),
        obj("HeliControls", [rect(stretch=True)], active=False),
        obj("HeliCanvas", [rect(stretch=True)], active=False, children=[
            button("Refuel", "Refuel", (520, -140), gm("fuel"), (150, 56)),
            button("RefuelAd", "Free fuel", (520, -210), gm("watcfuel"), (150, 56), children=[badge("Badge")]),
            button("RefuelPay", "1000 coins", (520, -280), gm("paycoins"), (150, 56))]),
        obj("FullCanvas", [{"type": "Canvas", "sortingOrder": 1}, rect(stretch=True)], children=[
            button("StairsDown", "Stairs down", (0, -300), [], (200, 56), active=False)]),
        # Cutscene overlays: letterbox bars and a caption that let presses through to the HUD.
        obj("Pannels", [rect(stretch=True)], active=False, children=[
            image("TopBar", (0, 0), (1280, 90), "#000000", anchor=(0.5, 1), pivot=(0.5, 1)),
            image("BottomBar", (0, 0), (1280, 90), "#000000", anchor=(0.5, 0), pivot=(0.5, 0))]),
        obj("TextPannels", [rect(stretch=True)], active=False, children=[
            obj("Caption", [rect((0, -300), (900, 60)), {"type": "Text", "text": "Mission", "fontSize": 32,
                                                          "raycastTarget": False}])]),
        button("SkipButton", "Skip", (560, -300), gm("skip1ss"), (140, 56), active=False, children=[badge("Badge")]),
        image("RedPannel", (0, 0), (1280, 720), "#ff000040", active=False),
        image("CheckPointsEffect", (0, 200), (300, 80), "#3fd24a", active=False),
        image("HaliCheckPoints", (0, 140), (200, 40), "#3fd24a", active=False),
        image("StoneCollected", (0, 100), (120, 120), "#8d8d8d", active=False),
        obj("Emoji", [rect((300, 200), (100, 100))], children=[
            image(n, (0, 0), (96, 96), c, active=False) for n, c in [("Happy", "#ffd23f"), ("Angry", "#e23030"),
                                                                     ("Shock", "#3fa7d2")]]),
        *[panel("Description%d" % i, t, [button("Go", "Go", (0, -200), [set_active("HUD/Description%d" % i, False)])])
          for i, t in enumerate(["Put out the fire", "Fly to the checkpoints", "Load the stones"])],
        panel("PausePannel", "Paused", [
            button("Resume", "Resume", (0, 40), gm("Resume")),
            button("Restart", "Restart", (0, -40), gm("Restart")),
            button("Home", "Home", (0, -120), gm("Home"))]),
        panel("YouWinPannel", "Mission complete!"),
        panel("VictoryPannel", "Well done", [button("Next", "Continue", (0, -120), gm("next"))]),
        panel("CoinsReward", "Reward: 500 coins", reward_buttons(0)),
        panel("SafetyReward", "Safety award", reward_buttons(1)),
        panel("HeroReward", "Hero award", reward_buttons(2)),
        panel("DeclinePanel", "Give up the reward?", [
            button("No", "Keep it", (-140, -120), gm("no")),
            button("Yes", "Give up", (140, -120), gm("yes"), color="#8a8f98"),
            button("YesAd", "Give up (ad)", (0, -200), gm("noadd"), children=[badge("Badge")])]),
        panel("CompletePannel", "Level complete", [
            text("Coins", "0", (0, 60), font=40),
            button("Next", "Next level", (0, -60), [call("Next"), call("NEBARXT")], children=[badge("Badge")]),
            button("Home", "Home", (-220, -160), gm("Home")),
            button("Restart", "Restart", (220, -160), gm("Restart")),
            obj("Banner", [{"type": "completint"}])]),
        panel("YouLossPannel", "Crashed!"),
        panel("DefeatPannel", "Mission failed", [
            button("Restart", "Restart", (-140, -120), [call("Restart"), call("RESTBAR")],
                   children=[badge("Badge")]),
            button("Home", "Home", (140, -120), gm("Home")),
            obj("Banner", [{"type": "failint"}])]),
        panel("TimeOfferPanel", "Time is up! 10 more seconds?", [
            button("Watch", "Watch ad", (-140, -120), [call("wataddtime", target="Vehicles/Ambulance",
                                                             component="LevelTimer")], children=[badge("Badge")]),
            button("Skip", "Give up", (140, -120), [call("SkipAdOffer", target="Vehicles/Ambulance",
                                                         component="LevelTimer")], color="#8a8f98")]),
        panel("TimerFailPanel", "Out of time", [
            button("Restart", "Restart", (-140, -120), gm("Restart")),
            button("Home", "Home", (140, -120), gm("Home"))]),
        panel("RefuelPanel", "Tank refilled"),
        panel("LoadingPannel", "Loading..."),
        panel("LoadingPannel1", "", color="#00000000"),
        obj("Badges", [rect(stretch=True)], children=[badge("ControlAd2"), badge("ControlAd3")]),
    ]
    return obj("HUD", [{"type": "Canvas"}, rect(stretch=True)], children)


BADGES = [
    "HUD/RccCanvas/Controls/Next/Badge", "HUD/SkipButton/Badge", "HUD/RccCanvas/Speed2/Badge",
    "HUD/RccCanvas/Speed3/Badge", "HUD/CoinsReward/ClaimAd/Badge", "HUD/SafetyReward/ClaimAd/Badge",
    "HUD/HeroReward/ClaimAd/Badge", "HUD/DeclinePanel/YesAd/Badge", "HUD/TimeOfferPanel/Watch/Badge",
    "HUD/HeliCanvas/RefuelAd/Badge", "HUD/Badges/ControlAd2", "HUD/DefeatPannel/Restart/Badge",
    "HUD/Badges/ControlAd3", "HUD/CompletePannel/Next/Badge",
]


def manager():
    lv = lambda sub: ["Levels/Level%d/%s" % (i, sub) for i in range(5)]
    f = {
        "type": "GameManger",
        "Level": ["Levels/Level%d" % i for i in range(5)],
        "vehical": ["Vehicles/Ambulance", "Vehicles/Boat", "Vehicles/FireTruck", "Vehicles/Helicopter",
                    "Vehicles/CraneTruck"],
        "LevelStartAnimation": lv("IntroCutscene"),
        "VehicalStartPose": lv("StartPose"),
        "VehicalEndPose": ["Levels/Level0/EndPose", "Levels/Level1/EndPose"],
        "LVLMidVehiclesAnimationPose": ["Levels/Level0/MidPose", "Levels/Level1/MidPose", "Levels/Level2/StartPose",
                                        "Levels/Level3/MidPose", "Levels/Level4/StartPose"],
        "addimages": BADGES,
        "DescriptionPannel": ["HUD/Description0", "HUD/Description1", "HUD/Description2"],
        "CheckPoints": ["Levels/Level0/Checkpoints", "Levels/Level1/Checkpoints", "Levels/Level2/NoCutscene",
                        "Levels/Level3/Checkpoints", "Levels/Level4/NoCutscene"],
        "DirectionalErroys": lv("Arrow"),
        "WiningParticles": ["Effects/Confetti%d" % i for i in range(5)],
        "traffic": ["Traffic/Traffic%d" % i for i in range(5)],
        "RccCamera": "RccCamera", "RccCanvas": "HUD/RccCanvas", "RccForCrain": "HUD/CraneControls",
        "RccUiCar": "HUD/CarControls", "CameraRCC": "RccCamera/Camera", "RCCCANVES": "HUD/RccCanvas",
        "UIBAR": "HUD/UIBAR", "Lvl1peoples": "Levels/Level0/People", "DirectionalLight": "Sun",
        "CamerRain": "Levels/Level0/Rain", "DummyAmbulanceLvl1": "Effects/DummyAmbulance",
        "StartEngieenButton": "HUD/StartEngine", "water": "Levels/Level1/Sea",
        "BoatWaterParticles": "Vehicles/Boat/Wake", "BoatDiver": "Levels/Level1/Diver", "RescueKidF": "Levels/Level1/Kid",
        "StartANimationPeoples": "Levels/Level1/IntroPeople", "AfterAnimationPeople": "Levels/Level1/RescuedPeople",
        "Flam3rdLvl": "Levels/Level2/Flames", "WaterLvl3": "Levels/Level2/AfterLastSeen/Cannon/Barrel/Jet",
        "lvl3canvas": "HUD/CannonControls", "AfterLastSeen": "Levels/Level2/AfterLastSeen",
        "AnimationThumb": "HUD/CannonControls/AimHint", "thumb": "HUD/CannonControls/AimHint", "CranPaw": "Levels/Level4/Crane/Paw",
        "stomSkybox": "StormSky", "NewSea": "NewSea",
        "HaliController": "HUD/HeliControls", "RccCanvasFull": "HUD/FullCanvas", "HaliCanvas": "HUD/HeliCanvas",
        "HaliCamera": "Vehicles/Helicopter/HeliCamera", "StairsDownBTN": "HUD/FullCanvas/StairsDown",
        "CrainChainL": "Levels/Level4/ChainL", "CrainChainR": "Levels/Level4/ChainR",
        "CrainCamra": "Levels/Level4/CraneCamera", "SkipAnimationButton": "HUD/SkipButton", "Pannels": "HUD/Pannels",
        "TextPannels": "HUD/TextPannels", "RedPannel": "HUD/RedPannel",
        "mobilecontroler": ["HUD/RccCanvas/Controls/Mark%d" % i for i in range(3)],
        "Music": ["HUD/RccCanvas/Music/State%d" % i for i in range(4)],
        # Entries 0 and 2 turn the music on (usable while it is off), 1 and 3 turn it off.
        "MusicButton": ["HUD/RccCanvas/Music/MusicOn0", "HUD/RccCanvas/Music/MusicOff0", "HUD/RccCanvas/Music/MusicOn1",
                        "HUD/RccCanvas/Music/MusicOff1"],
        "Quilty": ["HUD/RccCanvas/Quality/Mark%d" % i for i in range(6)],
        "LVL1PannelOffThings": ["Levels/Level0/People"],
        "LVL2PannelOffThings": ["Levels/Level1/RescuedPeople"],
        "LVL4PannelOffThings": ["Levels/Level3/SkipShows"],
        "LVL5PannelOffThings": ["Levels/Level4/SkipShows/Sign0", "Levels/Level4/SkipShows/Sign1"],
        "BgMusic": "Sounds/Music", "winigSound": "Sounds/Win",
        "PlayerSGame": "Vehicles/Ambulance",
        "VictoryPannel": "HUD/VictoryPannel", "CompletePannel": "HUD/CompletePannel", "YouWinPannel": "HUD/YouWinPannel",
        "LoadingPannel": "HUD/LoadingPannel", "YouLossPannel": "HUD/YouLossPannel", "DefeatPannel": "HUD/DefeatPannel",
        "PausePannel": "HUD/PausePannel", "siranbutton": "HUD/RccCanvas/Siren", "LoadingPannel1": "HUD/LoadingPannel1",
        "saftyreward": "HUD/SafetyReward", "heroreward": "HUD/HeroReward", "coinsreward": "HUD/CoinsReward",
        "deslinepanel": "HUD/DeclinePanel", "helipanel": "HUD/RefuelPanel", "TotalCoins": "HUD/CompletePannel/Coins",
        "Device": 1,
    }
    return obj(GM, [f])


def effects():
    return obj("Effects", children=[
        *[obj("Confetti%d" % i, [{"type": "ParticleSystem", "emissionRate": 80, "startSpeed": 6, "startLifetime": 2,
                                  "gravityModifier": 0.5, "simulationSpace": "World", "maxParticles": 200}],
              pos=(0, 3, 150 if i in (0, 1) else 60), active=False) for i in range(5)],
        obj("DummyAmbulance", [mesh("Box", "Ambulance")], active=False, children=car_body("Ambulance")),
    ])


def scene():
    boat = vehicle(1, "Boat", "Boat", 40, 30, boat=True)
    boat["children"].append(obj("Wake", [{"type": "ParticleSystem", "emissionRate": 30, "startSpeed": 2,
                                          "startLifetime": 1.5, "simulationSpace": "World"}],
                                pos=(0, 0.2, -2.6), active=False))
    heli = vehicle(3, "Helicopter", "Helicopter", 0, 0, heli=True)
    heli["children"].append(obj("HeliCamera", [{"type": "Camera"}], pos=(0, 6, -14), rot=(15, 0, 0), active=False))
    objects = [
        manager(),
        obj("Sun", [{"type": "Light", "color": [1, 0.96, 0.88]}], rot=(50, -30, 0)),
        obj("Levels", children=[dict(level0(), active=False), dict(level1(), active=False), dict(level2(), active=False),
                                dict(level3(), active=False), dict(level4(), active=False)]),
        obj("Vehicles", children=[vehicle(0, "Ambulance", "Ambulance", 60, 80, timer=True), boat, vehicle(2, "FireTruck", "FireTruck", 50, 80), heli,
                                  vehicle(4, "CraneTruck", "Crane", 60, 80)]),
        obj("WaterHead", [box((1, 1, 1), trigger=True)], tag="WAter", pos=(0, -50, 0)),
        obj("RccCamera", [{"type": "ChaseCamera", "target": "Vehicles/Ambulance", "distance": 6, "height": 2.2}],
            pos=(0, 3, -6), children=[obj("Camera", [{"type": "Camera", "farClip": 300}], tag="MainCamera")]),
        traffic(),
        effects(),
        obj("Sounds", children=[
            obj("Music", [{"type": "AudioSource", "clip": "music_mission", "loop": True}]),
            obj("Win", [{"type": "AudioSource", "clip": "coin", "enabled": False}]),
            obj("Hit0", [{"type": "AudioSource", "clip": "crash"}], active=False),
            obj("Hit1", [{"type": "AudioSource", "clip": "horn"}], active=False),
        ]),
        hud(),
    ]
    return {"objects": objects}


def resolve(node, parents=()):
    """Cutscene camera tracks name their own object's path; fill it in now that paths are known."""
    path = "/".join(parents + (node["name"],))
    for c in node.get("components", []):
        for t in c.get("transformTracks", []):
            tgt = t.get("target", "")
            if tgt.startswith("{"):
                t["target"] = path + tgt[tgt.index("}") + 1:]
    for ch in node.get("children", []):
        resolve(ch, parents + (node["name"],))


def main():
    s = scene()
    for o in s["objects"]:
        resolve(o)
    header = ("// The gameplay scene: all five levels, the vehicles, the HUD and the mission controller.\n"
              "// Generated by tools/make_sample_scene.py; edit that file and run it again.\n")
    with open(OUT, "w") as f:
        f.write(header)
        json.dump(s, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(OUT))


if __name__ == "__main__":
    main()
