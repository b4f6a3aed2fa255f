-- The script screens' registration and the three hooks of a screen.
local Screens = require "Game.Screens"

-- A screen as the hooks see it: records what they call.
local function fakeScreen(id)
    local s = { ModuleID = id, calls = {} }
    function s:SetModuleActive(on) self.calls[#self.calls + 1] = "active " .. tostring(on) end
    function s:Unload(destroy) self.calls[#self.calls + 1] = "unload " .. tostring(destroy) end
    return s
end

describe("Screens", function()
    it("registers every id the configuration names a template for, and no other", function()
        local types = Screens.Types()
        local names = Config.Instance().moduleIdToResNameMap
        for _, id in ipairs(Screens.ids) do
            assert.equal(names[tostring(id)], types[id], "template of " .. id)
        end
        for id in pairs(types) do
            local listed = false
            for _, i in ipairs(Screens.ids) do listed = listed or i == id end
            assert.truthy(listed, "id " .. id .. " is listed")
        end
        assert.same(types, UIDataLua.LuaModuleTypes, "the registered types")
    end)

    it("lists each id once", function()
        local seen = {}
        for _, id in ipairs(Screens.ids) do
            assert.falsy(seen[id], "id " .. id .. " twice")
            seen[id] = true
        end
    end)

    it("a screen without a handler shows itself and unloads itself", function()
        local s = fakeScreen(999)
        Screens.Init(nil, s)
        s.OnLoadModule(nil)
        assert.equal(true, s.OnUnloadModule(true))
        s.OnDisfinishTrans()
        assert.same({ "active true", "unload true" }, s.calls)
    end)

    it("a handler's hooks run with the record, and its unload answers", function()
        local got = {}
        Screens.handlers[998] = {
            load = function(screen, data) got.load = data end,
            unload = function(screen, destroy) got.unload = destroy return false end,
            transitioned = function(screen) got.transitioned = true end,
        }
        local s = fakeScreen(998)
        Screens.Init(nil, s)
        s.OnLoadModule("record")
        assert.equal(false, s.OnUnloadModule(false))
        s.OnDisfinishTrans()
        Screens.handlers[998] = nil
        assert.same({ load = "record", unload = false, transitioned = true }, got)
        assert.same({ "active true" }, s.calls, "the handler's unload replaces the default")
    end)
end)
