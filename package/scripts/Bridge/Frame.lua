-- Per-frame events. The native looper calls the globals Update, LateUpdate
-- and FixedUpdate; this module fans them out to listeners. A listener that
-- fails is logged and the others still run; it is called again next frame.

local Frame = { update = {}, late = {}, fixed = {} }

local xpcall, traceback, ipairs = xpcall, debug.traceback, ipairs

local function add(list, fn)
    list[#list + 1] = fn
    return fn
end

local function remove(list, fn)
    for i, f in ipairs(list) do
        if f == fn then
            table.remove(list, i)
            return true
        end
    end
    return false
end

local function run(list, ...)
    -- A copy: listeners may add or remove listeners.
    local snapshot = { table.unpack(list) }
    for _, fn in ipairs(snapshot) do
        local ok, err = xpcall(fn, traceback, ...)
        if not ok then Debug.LogError("[error] lua: frame listener: " .. tostring(err)) end
    end
end

function Frame.AddUpdate(fn) return add(Frame.update, fn) end
function Frame.AddLateUpdate(fn) return add(Frame.late, fn) end
function Frame.AddFixedUpdate(fn) return add(Frame.fixed, fn) end
function Frame.RemoveUpdate(fn) return remove(Frame.update, fn) end
function Frame.RemoveLateUpdate(fn) return remove(Frame.late, fn) end
function Frame.RemoveFixedUpdate(fn) return remove(Frame.fixed, fn) end

function Update(deltaTime, unscaledDeltaTime) run(Frame.update, deltaTime, unscaledDeltaTime) end
function LateUpdate() run(Frame.late) end
function FixedUpdate(fixedDeltaTime) run(Frame.fixed, fixedDeltaTime) end

return Frame
