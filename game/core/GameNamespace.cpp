// The game library. Every subsystem of the game lives in a folder of its own under game/.
namespace game {}
