#include "bridge/commands.hpp"

#include <stdexcept>

#include "bridge/path_scope.hpp"

namespace ostrel::bridge {

void CommandDispatcher::add(std::string name, Handler handler) {
  const auto [it, inserted] = handlers_.emplace(std::move(name), std::move(handler));
  if (!inserted) throw std::logic_error("command registered twice: " + it->first);
}

void CommandDispatcher::add_sync(std::string name, std::function<json(const json& args)> handler) {
  const std::string prefix = name + ": ";
  add(std::move(name), [prefix, handler = std::move(handler)](const json& args, const Reply& reply) {
    Outcome outcome;
    try {
      outcome = Outcome::ok(handler(args));
    } catch (const std::exception& e) {
      outcome = Outcome::failure(prefix + e.what());
    }
    reply(std::move(outcome));
  });
}

void CommandDispatcher::dispatch(std::string_view name, const json& args, const Reply& reply) const {
  const auto it = handlers_.find(name);
  if (it == handlers_.end()) return reply(Outcome::failure("unknown command: " + std::string(name)));
  it->second(args, reply);
}

void register_preview_commands(CommandDispatcher& dispatcher, const std::filesystem::path& temp_dir,
                               PreviewHandlers handlers) {
  const PathScope game_dirs({temp_dir}, temp_dir);
  dispatcher.add_sync("start_game_preview", [game_dirs, start = std::move(handlers.start)](const json& args) {
    const auto dir = args.find("gameDir");
    if (dir == args.end() || !dir->is_string()) {
      throw std::invalid_argument("missing string argument \"gameDir\"");
    }
    return start(game_dirs.resolve(dir->get<std::string>()));
  });
  dispatcher.add_sync("stop_game_preview", [stop = std::move(handlers.stop)](const json&) { return stop(); });
}

}  // namespace ostrel::bridge
