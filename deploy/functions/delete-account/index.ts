// The "delete-account" server function: deletes the calling user through public.delete_account(),
// passing the caller's own token on, so the database decides who is deleted.
Deno.serve(async (request: Request) => {
  const authorization = request.headers.get("Authorization");
  if (!authorization) return new Response(JSON.stringify({ error: "not signed in" }), { status: 401 });
  const answer = await fetch(`${Deno.env.get("SUPABASE_URL")}/rest/v1/rpc/delete_account`, {
    method: "POST",
    headers: {
      apikey: Deno.env.get("SUPABASE_ANON_KEY") ?? "",
      Authorization: authorization,
      "Content-Type": "application/json",
    },
    body: "{}",
  });
  const body = await answer.text();
  return new Response(answer.ok ? "{}" : body, {
    status: answer.ok ? 200 : answer.status,
    headers: { "Content-Type": "application/json" },
  });
});
