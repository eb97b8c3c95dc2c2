/*
 * Checks that the host's operations and its preview commands match the shared table read from
 * OSTREL_BRIDGE_OPERATIONS, name for name and argument for argument. Both sides are reduced to the
 * same map, from an argument's name to its type name with "?" when it is optional. Map equality
 * therefore catches extra, missing and retyped entries in one comparison.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bridge/bridge.hpp"

namespace {

using namespace ostrel::bridge;

// name -> "type" or "type?", as the shared table writes them.
using Signature = std::map<std::string, std::string>;

// An optional argument maps to its type name followed by "?"; a required one maps to the bare
// name.
Signature signature_of(const std::vector<Argument>& args) {
  Signature signature;
  for (const Argument& a : args)
    signature[std::string(a.name)] = std::string(arg_type_name(a.type)) + (a.required ? "" : "?");
  return signature;
}

std::map<std::string, Signature> from_table(const json& table) {
  std::map<std::string, Signature> result;
  for (const auto& [name, args] : table.items()) result[name] = args.get<Signature>();
  return result;
}

json shared_table() {
  std::ifstream in(OSTREL_BRIDGE_OPERATIONS);
  EXPECT_TRUE(in) << "cannot read " << OSTREL_BRIDGE_OPERATIONS;
  return json::parse(in);
}

// The page's client and its test double are checked against the same file by the editor's tests.
TEST(BridgeOperations, TheHostRegistersExactlyTheDeclaredOperationsWithTheirArguments) {
  std::map<std::string, Signature> registered;
  for (const Operation& operation : Bridge::operations()) {
    // emplace answers false for a name already present, so a repeated registration fails here
    // instead of being folded into one map entry.
    EXPECT_TRUE(registered.emplace(std::string(operation.name), signature_of(operation.args)).second) << operation.name;
  }
  EXPECT_EQ(registered, from_table(shared_table().at("operations")));
}

TEST(BridgeOperations, TheHostRegistersExactlyTheDeclaredCommandsWithTheirArguments) {
  CommandDispatcher commands;
  // Both callbacks return empty json; this test only reads the declared names and arguments and
  // never runs a command.
  register_preview_commands(commands, std::filesystem::temp_directory_path(),
                            {[](const std::filesystem::path&) { return json(); }, [] { return json(); }});
  std::map<std::string, Signature> registered;
  for (const auto& [name, args] : commands.declared()) registered[name] = signature_of(args);
  EXPECT_EQ(registered, from_table(shared_table().at("commands")));
}

}  // namespace
