#pragma once
// A folder nobody gave a level.
