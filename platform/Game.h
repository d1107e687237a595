// Everything a game behaviour includes.
#pragma once

#include "platform/Animation.h"
#include "platform/Crowds.h"
#include "platform/Handles.h"
#include "platform/ImageEffects.h"
#include "platform/Math.h"
#include "platform/Navigation.h"
#include "platform/Objects.h"
#include "platform/Particles.h"
#include "platform/Physics.h"
#include "platform/Registry.h"
#include "platform/Rendering.h"
#include "platform/Scenes.h"
#include "platform/Sequences.h"
#include "platform/Services.h"
#include "platform/UI.h"
