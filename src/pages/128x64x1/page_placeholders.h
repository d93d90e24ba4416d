#pragma once
// The stand-in page of the pages not written yet keeps no objects or state
// of its own: it shows only the header.
